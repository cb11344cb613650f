#pragma once
/// Base of drawn UI elements (images, texts). Needs a RectTransform on the same
/// object for its rectangle. `raycastTarget` elements are hit by the pointer
/// and by hit tests; the others are only drawn. A disabled graphic is neither.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
  public:
    static void reflect(TypeBuilder<Graphic>& t);

    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    RectTransform* rect() const;
    /// Colour multiplier set by the control that owns this graphic (a pressed button's tint).
    void setTint(Color tint) { tint_ = tint; }
    Color tint() const { return tint_; }

  private:
    Color tint_{1, 1, 1, 1};
};

}  // namespace engine
