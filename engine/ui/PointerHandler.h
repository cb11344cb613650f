#pragma once
/// What a UI control does with the pointer. The UI system finds the control on
/// the hit element or its nearest ancestor that has one, at the press, and
/// sends it the drag and the release. Positions are screen pixels.

#include "engine/core/Math.h"

namespace engine {

class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    /// Return false to let the press go to a handler further up.
    virtual bool pointerDown(Vec2 screen) = 0;
    virtual void pointerDrag(Vec2 /*screen*/) {}
    /// `over` is whether the release is over this control's rectangle.
    virtual void pointerUp(Vec2 /*screen*/, bool /*over*/) {}
    /// The press turned into a scroll of a surrounding view.
    virtual void pointerCancel() {}
    /// Controls that use drags themselves (sliders, joysticks) keep them from scroll views.
    virtual bool consumesDrag() const { return false; }
    /// Controls that stand for the game view itself (a floating joystick's touch
    /// area) take presses but are not UI for `UiSystem::isPointerOverUi`, so a
    /// tap there still counts as a tap on the game.
    virtual bool isGameArea() const { return false; }
};

}  // namespace engine
