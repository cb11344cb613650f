#pragma once
/// An on-screen stick that appears where the finger goes down inside its area
/// (its rectangle; give the object a raycast-target Image, which may be fully
/// transparent). Dragging moves the handle up to `handleRange` times the
/// background's radius from the centre; `horizontal()` and `vertical()` give
/// the offset in [-1, 1] (0 inside `deadZone`) times `response`, the value a
/// full deflection reports (1: the offset itself; less makes a gentler stick,
/// whatever a game does with the values). Releasing hides the stick and
/// returns both to 0. Its area is part of the game view, not UI, for
/// `UiSystem::isPointerOverUi`.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class FloatingJoystick : public Component, public PointerHandler {
  public:
    static void reflect(TypeBuilder<FloatingJoystick>& t);

    Ref<RectTransform> background;
    Ref<RectTransform> handle;
    float handleRange = 1;
    float deadZone = 0;
    float response = 1;

    float horizontal() const { return input_.x; }
    float vertical() const { return input_.y; }
    Vec2 direction() const { return input_; }

    bool pointerDown(Vec2 screen) override;
    void pointerDrag(Vec2 screen) override;
    void pointerUp(Vec2 screen, bool over) override;
    void pointerCancel() override;
    bool consumesDrag() const override { return true; }
    bool isGameArea() const override { return true; }

  protected:
    void onStart() override;

  private:
    void release();
    Vec2 input_{0};
    Vec2 centre_{0};  ///< screen pixels
};

}  // namespace engine
