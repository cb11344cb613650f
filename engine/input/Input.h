#pragma once
/// Pointer and touch input for one frame, in game pixels with the origin at the
/// lower left. Fed by the platform (SDL mouse and touch) or by a replay; game
/// code only reads it.
///
/// Events pushed between frames are applied at the next `beginFrame`. A press
/// and its release in the same frame report both `pointerPressed()` and
/// `pointerReleased()`, with `pointerHeld()` false.

#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    Vec2 position{0};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
  public:
    enum class EventType { Down, Move, Up };
    struct Event {
        EventType type;
        Vec2 position;
    };

    void push(EventType type, Vec2 position) { queued_.push_back({type, position}); }
    /// Applies the queued events; called by the loop before anything reads input.
    void beginFrame();

    bool pointerPressed() const { return pressed_; }
    bool pointerHeld() const { return held_; }
    bool pointerReleased() const { return released_; }
    Vec2 pointerPosition() const { return position_; }
    /// Movement since the previous frame, in pixels.
    Vec2 pointerDelta() const { return position_ - previous_; }

    int touchCount() const { return (held_ || pressed_ || released_) ? 1 : 0; }
    /// The first touch (valid when touchCount() > 0).
    Touch touch(int index) const;

  private:
    std::vector<Event> queued_;
    bool down_ = false;  // state after the last event
    bool pressed_ = false, held_ = false, released_ = false;
    Vec2 position_{0}, previous_{0};
};

}  // namespace engine
