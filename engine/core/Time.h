#pragma once
/// Game time and real time, in seconds.
///
/// Each frame the loop hands in the real time that passed. Scaled frame time is
/// that, clamped to `kMaxFrameTime`, times the time scale; a time scale of 0
/// freezes scaled time and physics while real time goes on. Physics runs in
/// fixed steps of `kFixedStep` seconds of scaled time, driven by an accumulator.
/// During a physics step `deltaTime()` reads the step length.

#include <cstdint>

namespace engine {

class Time {
  public:
    static constexpr float kFixedStep = 0.02f;
    static constexpr float kMaxFrameTime = 1.0f / 3.0f;

    float deltaTime() const { return inPhysicsStep_ ? kFixedStep : delta_; }
    float unscaledDeltaTime() const { return unscaledDelta_; }
    float fixedDeltaTime() const { return kFixedStep; }
    /// Scaled seconds since the engine started.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    std::int64_t frameCount() const { return frameCount_; }

    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    /// Called by the loop at the start of a frame with the real seconds elapsed.
    void beginFrame(float realSeconds);
    /// Number of physics steps due this frame; consumes them from the accumulator.
    int takePhysicsSteps();
    void setInPhysicsStep(bool on) { inPhysicsStep_ = on; }
    void endFrame() { ++frameCount_; }

  private:
    float delta_ = 0;
    float unscaledDelta_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    double accumulator_ = 0;
    float timeScale_ = 1;
    int targetFrameRate_ = 60;
    std::int64_t frameCount_ = 0;
    bool inPhysicsStep_ = false;
};

}  // namespace engine
