#pragma once
/// Real-time pacing of the main loop: measures the seconds between frames and
/// sleeps so the loop never runs faster than the target rate (a cap on top of
/// vsync, and the only pacing offscreen).

#include <chrono>

namespace engine {

class FrameClock {
  public:
    FrameClock();
    /// Waits until 1 / `targetFps` seconds have passed since the previous tick
    /// (no wait when `targetFps` <= 0) and returns the real seconds since then.
    float tick(int targetFps);

  private:
    std::chrono::steady_clock::time_point last_;
};

}  // namespace engine
