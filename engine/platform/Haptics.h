#pragma once
/// Short vibration pulses of the device: the tick a phone player feels at a
/// shot or a hit.
///
/// Reached as `engine.service<Haptics>()`. In the browser a pulse asks the
/// page's `navigator.vibrate`, where the device has one and the browser offers
/// it; the desktop has nothing to vibrate, so there a pulse is only counted.
/// Switched on when created; the game switches it from its options.

#include "engine/core/Service.h"

namespace engine {

class Haptics : public Service {
  public:
    explicit Haptics(Engine&) {}

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }
    /// One pulse of `milliseconds` (> 0), unless switched off.
    void pulse(int milliseconds);
    /// Pulses asked for since the service was created (switched-off ones not counted).
    long pulseCount() const { return pulseCount_; }

  private:
    bool enabled_ = true;
    long pulseCount_ = 0;
};

}  // namespace engine
