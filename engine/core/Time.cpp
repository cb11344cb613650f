#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void Time::beginFrame(float realSeconds) {
    unscaledDelta_ = std::max(realSeconds, 0.0f);
    unscaledTime_ += unscaledDelta_;
    delta_ = std::min(unscaledDelta_, kMaxFrameTime) * timeScale_;
    time_ += delta_;
    accumulator_ += delta_;
}

int Time::takePhysicsSteps() {
    // A small tolerance keeps 1/60 s frames from drifting a step late through rounding.
    constexpr double kSlack = 1e-6;
    int steps = 0;
    while (accumulator_ + kSlack >= kFixedStep) {
        accumulator_ -= kFixedStep;
        ++steps;
    }
    return steps;
}

}  // namespace engine
