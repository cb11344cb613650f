/*
 * Collects frame times in a fixed buffer and, at each full window, moves the scale by at most one
 * step according to the median.
 */
#include "engine/render/ResolutionScaler.h"

#include <algorithm>

namespace engine {

float ResolutionScaler::addFrame(float seconds) {
    frames_[count_++] = seconds;
    if (count_ == kWindow) {
        judge();
        count_ = 0;
    }
    return scale();
}

void ResolutionScaler::judge() {
    // Reordering the buffer loses nothing, since addFrame refills it from index 0 afterwards.
    std::nth_element(frames_, frames_ + kWindow / 2, frames_ + kWindow);
    const float median = frames_[kWindow / 2];
    if (median > target_ * kSlowAbove) {
        // A raise that did not hold is taken back, and the next one waits longer.
        if (justRaised_) raiseWait_ = std::min(raiseWait_ * 2, kLongestRaiseWait);
        steps_ = std::min(steps_ + 1, kLowestStep);
        fastWindows_ = 0;
        justRaised_ = false;
        return;
    }
    justRaised_ = false;
    // With a 1/60 s target, medians from about 18.3 to 20.8 ms keep the scale but break the fast
    // streak.
    if (median >= target_ * kFastBelow || steps_ == 0) {
        fastWindows_ = 0;
        return;
    }
    if (++fastWindows_ >= raiseWait_) {
        --steps_;
        fastWindows_ = 0;
        justRaised_ = true;
    }
}

}  // namespace engine
