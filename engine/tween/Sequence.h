#pragma once
/// A timeline of tweens, pauses and callbacks played as one tween.
///
///     Sequence s = tweens.sequence();
///     s.append(tweens.moveY(obj, 2, 0.5f)).join(tweens.punchScale(obj, Vec3(1), 0.5f))
///      .appendInterval(0.2f).appendCallback([&] { done = true; });
///
/// Each placed tween's delay and finite loops count towards its length; an
/// endless tween plays one lap. Placed tweens are driven only by the sequence
/// (killing one takes it out of it) and read their start values when the
/// sequence first reaches them. Callbacks fire when the sequence passes their
/// time going forwards. A yo-yo lap plays the whole timeline backwards.

#include <functional>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenOptions.h"

namespace engine {

class Sequence : public TweenOptions<Sequence> {
  public:
    using TweenOptions::TweenOptions;

    /// Places `tween` at the current end of the timeline.
    Sequence& append(const Tween& tween);
    /// Places `tween` at the start time of the last placed tween or interval.
    Sequence& join(const Tween& tween);
    /// Places `tween` at `seconds` from the sequence's start.
    Sequence& insert(float seconds, const Tween& tween);
    /// Adds a pause at the end of the timeline.
    Sequence& appendInterval(float seconds);
    /// Adds a callback at the end of the timeline.
    Sequence& appendCallback(std::function<void()> callback);
    /// Adds a callback at `seconds` from the sequence's start.
    Sequence& insertCallback(float seconds, std::function<void()> callback);
};

}  // namespace engine
