#pragma once
/// Pointer and touch input for one frame, in game pixels with the origin at the
/// lower left. Fed by the platform (SDL mouse and touch) or by a replay; game
/// code only reads it.
///
/// Events pushed between frames are applied at the next `beginFrame`. A press
/// and its release in the same frame report both `pointerPressed()` and
/// `pointerReleased()`, with `pointerHeld()` false. A cancel (the window lost
/// focus, or the pointer left it while held) lets the pointer go without a
/// release: `pointerCanceled()` is true and `pointerReleased()` false, so a
/// cancelled press shoots or clicks nothing.
///
/// Positions are `glm::vec2` (the same type as `engine::Vec2`): input needs
/// nothing else of the engine, so the engine's core can own it without a cycle.

#include <glm/vec2.hpp>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    glm::vec2 position{0};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
  public:
    enum class EventType { Down, Move, Up, Cancel };
    struct Event {
        EventType type;
        glm::vec2 position;
    };

    /// Queues an event. Its position is clamped to the screen set by
    /// `setScreenSize` (a pointer dragged out of the window, or a replay's
    /// wild numbers, never reaches the game as a far-off or non-finite point).
    void push(EventType type, glm::vec2 position) { queued_.push_back({type, clampToScreen(position)}); }
    /// The screen in game pixels; until set, positions are only kept finite.
    void setScreenSize(glm::vec2 size) {
        low_ = glm::vec2(0);
        high_ = size;
    }
    /// The platform's "back" (Esc on a desktop, the back key on a phone), seen by
    /// the frame after it is pushed.
    void pushBack() { backQueued_ = true; }
    /// The app lost the player's attention (its window lost focus or was
    /// minimised, a phone app went to the background), seen by the next frame.
    void pushFocusLost() { focusLostQueued_ = true; }
    /// Mouse-wheel notches at the pointer: positive rolls away from the user
    /// (scrolls towards the top of a list).
    void pushWheel(float notches) { wheelQueued_ += notches; }
    /// Applies the queued events; called by the loop before anything reads input.
    void beginFrame();

    bool pointerPressed() const { return pressed_; }
    bool pointerHeld() const { return held_; }
    bool pointerReleased() const { return released_; }
    bool pointerCanceled() const { return canceled_; }
    glm::vec2 pointerPosition() const { return position_; }
    /// Movement since the previous frame, in pixels.
    glm::vec2 pointerDelta() const { return position_ - previous_; }

    /// The first touch's phases in this frame, in the order they happened, so
    /// that a reader sees every begin and every end even when several fall in
    /// one frame: a tap inside one frame gives Began then Ended; moves while
    /// down give one Moved at the last position (after a Began when the touch
    /// began this frame); a touch held without events gives one Moved or
    /// Stationary. Empty when no touch was down at any moment of the frame.
    /// The list is rebuilt by each `beginFrame` (its storage is kept).
    const std::vector<Touch>& touchPhases() const { return phases_; }

    /// "Back" was pressed since the last frame. A screen with a way back of its
    /// own takes it (`takeBack`); a back no screen took quits the app.
    bool backPressed() const { return back_; }
    /// Claims this frame's back for the caller; false when there is none or it was taken.
    [[nodiscard]] bool takeBack();
    /// This frame's back, pressed and taken by no one.
    bool backLeftOver() const { return back_ && !backTaken_; }
    /// Wheel notches since the last frame (see pushWheel).
    float wheel() const { return wheel_; }
    /// The app lost focus since the last frame (a game pauses itself).
    bool focusLost() const { return focusLost_; }

  private:
    void add(TouchPhase phase, glm::vec2 position);
    glm::vec2 clampToScreen(glm::vec2 p) const;

    std::vector<Event> queued_;
    std::vector<Touch> phases_;
    bool down_ = false;  // state after the last event
    bool pressed_ = false, held_ = false, released_ = false, canceled_ = false;
    bool backQueued_ = false, back_ = false, backTaken_ = false;
    bool focusLostQueued_ = false, focusLost_ = false;
    float wheelQueued_ = 0, wheel_ = 0;
    glm::vec2 position_{0}, previous_{0};
    glm::vec2 low_{-1e6f}, high_{1e6f};
};

}  // namespace engine
