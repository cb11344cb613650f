#include "engine/platform/FrameClock.h"

#include <thread>

namespace engine {

FrameClock::FrameClock() : last_(std::chrono::steady_clock::now()) {}

float FrameClock::tick(int targetFps) {
    using clock = std::chrono::steady_clock;
    if (targetFps > 0) {
        const auto due = last_ + std::chrono::duration_cast<clock::duration>(
                                     std::chrono::duration<double>(1.0 / targetFps));
        // Sleep most of the wait, then spin briefly: sleeps overshoot by a millisecond or so.
        const auto now = clock::now();
        if (due - now > std::chrono::milliseconds(2))
            std::this_thread::sleep_until(due - std::chrono::milliseconds(1));
        while (clock::now() < due) std::this_thread::yield();
    }
    const auto now = clock::now();
    const float seconds = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    return seconds;
}

}  // namespace engine
