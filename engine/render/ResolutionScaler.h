#pragma once
/// Dynamic resolution: picks the scale of the game image (1 = the rendering
/// resolution) from measured frame times, as phone games do. Frames that run
/// slow lower it a step at once; frames that run fast for a while raise it a
/// step again. Hysteresis keeps it from see-sawing: a raise that makes frames
/// slow again is taken back, and the next raise waits twice as long.
///
/// Pure arithmetic on the times it is given: fed nothing, it stays at 1, so runs
/// that step a fixed frame time (headless, screenshots, replays) never change it.

namespace engine {

class ResolutionScaler {
  public:
    static constexpr int kWindow = 30;          ///< frames judged together (their median)
    static constexpr float kStep = 0.1f;        ///< change of the scale per decision
    static constexpr int kLowestStep = 5;       ///< a scale of 0.5 at most: lower, the image would blur
    static constexpr float kSlowAbove = 1.25f;  ///< a frame longer than this many target frames is slow
    static constexpr float kFastBelow = 1.1f;   ///< a median under this many target frames is fast
    static constexpr int kFirstRaiseWait = 4;   ///< fast windows in a row before a raise
    static constexpr int kLongestRaiseWait = 64;

    /// `targetSeconds`: the frame time aimed at (1/60 s at 60 fps).
    explicit ResolutionScaler(float targetSeconds = 1.0f / 60) : target_(targetSeconds) {}

    /// One frame's measured time in seconds (the time between frames as the display paces them).
    /// Returns the scale to draw the next frame at.
    float addFrame(float seconds);
    float scale() const { return 1.0f - kStep * static_cast<float>(steps_); }

  private:
    void judge();

    float target_;
    int steps_ = 0;  ///< steps below a scale of 1
    float frames_[kWindow] = {};
    int count_ = 0;
    int fastWindows_ = 0;
    int raiseWait_ = kFirstRaiseWait;
    bool justRaised_ = false;
};

}  // namespace engine
