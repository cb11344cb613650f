#pragma once
/// A screen-space canvas: the root of a UI tree drawn over the 3D scene.
///
/// The canvas is laid out in reference units: its size is the screen divided
/// by the scale factor, and the scale factor fits `referenceResolution` to the
/// screen, matching the width (`matchWidthOrHeight` 0), the height (1) or a
/// logarithmic blend between. The canvas object's transform is set to the
/// screen centre with that scale, so every UI element's world position is in
/// screen pixels (origin lower left) and its local positions are in reference
/// units. Canvases are drawn in ascending `sortOrder`, then in creation order;
/// inside one canvas, parents before children and siblings in order.
/// A Canvas below another canvas is treated as part of the outer one.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class Canvas : public Component {
  public:
    static void reflect(TypeBuilder<Canvas>& t);

    int sortOrder = 0;
    Vec2 referenceResolution{720, 1280};
    float matchWidthOrHeight = 0;

    /// Screen pixels per reference unit for a screen of `width` x `height` pixels.
    float scaleFactorFor(float width, float height) const;
    /// After layout: the scale factor and the canvas size in reference units.
    float scaleFactor() const { return scale_; }
    Vec2 size() const { return size_; }

    /// Sets the canvas's own placement for the screen (the UI system calls it each layout).
    void fitScreen(float width, float height);

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    float scale_ = 1;
    Vec2 size_{720, 1280};
};

}  // namespace engine
