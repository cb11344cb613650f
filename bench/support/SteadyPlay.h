#pragma once
// The measuring machinery of the stress benches. Including it brings the
// counting allocator (tests/support/AllocationCounter.h), which replaces the
// program's global operator new: include it in the bench's one source file
// only.
#include <algorithm>
#include <memory>
#include <vector>

#include "bench/BareBullet.h"
#include "bench/support/SteadyPlayFigures.h"
#include "bench/support/Timing.h"
#include "bench/support/WatchedEngine.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/AllocationCounter.h"

namespace benchsupport {

/// Measures a stretch of steady play in a `WatchedEngine`: each frame's cost
/// and heap allocations, and the engine's physics steps against the same
/// bodies in a bare Bullet world. The world is copied afresh every
/// `stepsPerCopy` physics steps, and each copy runs as many steps as the
/// engine ran from it.
/// Call order: construct after the warm-up (the step clock starts again from
/// zero), `frame()` once for each of the `frames` measured frames, then
/// `finish()` once. `watched` must outlive this.
class SteadyPlay {
  public:
    SteadyPlay(WatchedEngine& watched, int frames, int stepsPerCopy)
        : engine_(watched.engine()),
          clock_(watched.stepClock()),
          physics_(engine_.service<engine::PhysicsWorld>()),
          stepsPerCopy_(stepsPerCopy) {
        clock_.reset();
        reportsBefore_ = physics_.reportHandlerSeconds();
        frameMs_.reserve(static_cast<size_t>(frames));  // no allocation of ours inside a counted frame
        figures_.objectsBefore = static_cast<long>(engine_.world().objectCount());
        copyWorld();
    }
    SteadyPlay(const SteadyPlay&) = delete;
    SteadyPlay& operator=(const SteadyPlay&) = delete;

    /// Runs `play` (one frame of play) on the frame clock with its heap
    /// allocations counted; then, once the engine has run `stepsPerCopy`
    /// steps since the copy, runs the copy as many and copies the world anew.
    template <class Play>
    void frame(const Play& play) {
        AllocationCounter::start();
        const auto start = Clock::now();
        play();
        frameMs_.push_back(seconds(Clock::now() - start) * 1000);
        allocations_ += AllocationCounter::stop();
        if (clock_.steps() - stepsAtCopy_ >= stepsPerCopy_) {
            runBare();
            copyWorld();
        }
    }

    /// Runs the last copy and returns the figures of the frames measured.
    SteadyPlayFigures finish() {
        runBare();
        clock_.recorder = nullptr;
        SteadyPlayFigures f = figures_;
        // Delivering reports runs the game's handlers (a gate taking arrows
        // from the pool, a ball hooking on); that is the game's work, not the
        // simulation's, so it is counted apart from the engine's step.
        f.reportsMs = (physics_.reportHandlerSeconds() - reportsBefore_) * 1000;
        f.enginePhysicsMs = clock_.totalSeconds() * 1000 - f.reportsMs;
        f.barePhysicsMs = bareSeconds_ * 1000;
        f.frames = static_cast<int>(frameMs_.size());
        f.medianMs = percentile(frameMs_, 0.5);
        f.p99Ms = percentile(frameMs_, 0.99);
        f.allocsPerFrame = f.frames ? static_cast<double>(allocations_) / f.frames : 0;
        f.objectsAfter = static_cast<long>(engine_.world().objectCount());
        return f;
    }

  private:
    void copyWorld() {
        copy_ = std::make_unique<BareCopy>(engine_, stepsPerCopy_);
        clock_.recorder = copy_.get();
        figures_.bodies = std::max(figures_.bodies, copy_->objectCount());
        figures_.joints = std::max(figures_.joints, copy_->jointCount());
    }
    /// The bare world runs as many steps from its copy as the engine did.
    void runBare() {
        const long steps = clock_.steps() - stepsAtCopy_;
        const auto start = Clock::now();
        for (long s = 0; s < steps; ++s) copy_->step(s);
        bareSeconds_ += seconds(Clock::now() - start);
        stepsAtCopy_ = clock_.steps();
    }

    engine::Engine& engine_;
    StepClock& clock_;
    const engine::PhysicsWorld& physics_;
    const int stepsPerCopy_;
    double reportsBefore_ = 0;
    std::vector<double> frameMs_;
    long allocations_ = 0;
    double bareSeconds_ = 0;
    long stepsAtCopy_ = 0;
    std::unique_ptr<BareCopy> copy_;
    SteadyPlayFigures figures_;
};

}  // namespace benchsupport
