#pragma once
/// The options every tween and sequence takes, builder style:
///     tweens.moveY(obj, 2.0f, 0.5f).setEase(Ease::InOutSine).setLoops(-1, LoopType::Yoyo);
/// Options apply to a tween that has not started yet (set them in the frame the
/// tween is made); on an ended tween they do nothing.

#include <functional>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class GameObject;
class TweenSystem;

/// Restart: every lap runs from the start value; Yoyo: every other lap runs back.
enum class LoopType { Restart, Yoyo };

template <class Self>
class TweenOptions {
  public:
    TweenOptions() = default;
    TweenOptions(TweenSystem* system, TweenHandle handle) : system_(system), handle_(handle) {}

    TweenHandle handle() const { return handle_; }
    operator TweenHandle() const { return handle_; }
    bool isActive() const;

    /// Default OutQuad for tweens, Linear for sequences, punches and shakes.
    Self& setEase(Ease ease);
    /// Seconds before the first lap starts; the start value is read when it does.
    Self& setDelay(float seconds);
    /// Number of laps (default 1); -1 runs forever.
    Self& setLoops(int count, LoopType type = LoopType::Restart);
    /// Runs on real time, unaffected by the time scale (default: scaled game time).
    Self& setRealTime(bool on = true);
    /// Binds the tween to the object's lifetime: it stops, without completing,
    /// when the object is destroyed or, once it has run on the object, when the
    /// object goes inactive. Tweens made on an object are bound to it already.
    Self& setLink(GameObject& object);
    /// Called once when the last lap ends (never for endless loops or a kill).
    Self& onComplete(std::function<void()> callback);
    /// Stops the tween; with `complete` it jumps to its end value and completes first.
    void kill(bool complete = false);

  protected:
    Self& self() { return static_cast<Self&>(*this); }
    TweenSystem* system_ = nullptr;
    TweenHandle handle_;
};

}  // namespace engine
