#pragma once
/// The rectangle of a UI element, beside its object's Transform.
///
/// Anchors are fractions of the parent rectangle (the parent's RectTransform,
/// or the canvas). The element's size is parent size x (anchorMax - anchorMin)
/// + `sizeDelta`; its pivot sits at `anchoredPosition` from the point
/// lerp(anchorMin, anchorMax, pivot) of the parent rectangle. All in reference
/// units of the canvas.
///
/// The layout (UiSystem, each frame top-down) writes the resulting local
/// position into the Transform. Code may move the Transform directly instead
/// (a tween, a screen position set on a flying icon): the next layout takes
/// such a move over into `anchoredPosition`, so both views stay in step. That
/// holds from the element's creation on, also for moves made before its first
/// layout (an icon placed right after it was taken from a pool). Inactive
/// elements are laid out too.
/// Rotation and scale of the Transform apply to the drawn rectangle.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class RectTransform : public Component {
  public:
    static void reflect(TypeBuilder<RectTransform>& t);

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    /// Size in reference units after the last layout.
    Vec2 size() const { return size_; }
    /// Lower-left corner relative to the pivot, in local units.
    Vec2 localMin() const { return -pivot * size_; }
    /// Corners in screen pixels: lower left, lower right, upper right, upper left.
    void screenCorners(Vec3 (&out)[4]) const;
    /// Whether a screen point lies inside the (possibly rotated or scaled) rectangle.
    bool containsScreenPoint(Vec2 screen) const;
    /// A screen point in this element's local units, relative to its pivot.
    Vec2 screenToLocal(Vec2 screen) const;

    /// Sets `anchoredPosition` and moves the Transform at once.
    void setAnchoredPosition(Vec2 position);

    /// Makes this the full-size rectangle of a canvas of `size` (the canvas places its own transform).
    void fitAsRoot(Vec2 size);
    /// Lays this element out in a parent rectangle of `parentSize` with `parentPivot`
    /// (called by the UI system, parents first).
    void layout(Vec2 parentSize, Vec2 parentPivot);

  protected:
    void onCreate() override;

  private:
    Vec2 size_{100, 100};
    Vec2 anchorRef_{0, 0};
    Vec2 written_{0, 0};
    bool laidOut_ = false;
    bool created_ = false;
};

}  // namespace engine
