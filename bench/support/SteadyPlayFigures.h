#pragma once
// What a stress bench reports of its stretch of steady play.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>

namespace benchsupport {

/// The figures `SteadyPlay` measures; times in milliseconds.
struct SteadyPlayFigures {
    int frames = 0;
    double medianMs = 0, p99Ms = 0, allocsPerFrame = 0;
    /// The engine's physics steps less report delivery, the game's handlers'
    /// share of those steps, and the bare Bullet copy's steps.
    double enginePhysicsMs = 0, reportsMs = 0, barePhysicsMs = 0;
    long objectsBefore = 0, objectsAfter = 0;
    /// The most collision objects and joints in a bare copy.
    size_t bodies = 0, joints = 0;

    /// Sets the counters frame_median_ms, frame_p99_ms, allocs_per_frame,
    /// physics_engine_ms, physics_bare_ms and physics_reports_ms.
    void setCounters(benchmark::State& state) const {
        state.counters["frame_median_ms"] = medianMs;
        state.counters["frame_p99_ms"] = p99Ms;
        state.counters["allocs_per_frame"] = allocsPerFrame;
        state.counters["physics_engine_ms"] = enginePhysicsMs;
        state.counters["physics_bare_ms"] = barePhysicsMs;
        state.counters["physics_reports_ms"] = reportsMs;
    }

    /// Prints a heading naming `scene` and `warmupFrames`, then each figure
    /// beside its target, on stdout.
    void print(const char* scene, int warmupFrames) const {
        const double ratio = barePhysicsMs > 0 ? enginePhysicsMs / barePhysicsMs : 0;
        std::printf("%s, %d frames after %d of warm-up, up to %zu collision objects and %zu joints:\n", scene,
                    frames, warmupFrames, bodies, joints);
        std::printf("  frame cost median     %7.3f ms   (target: under 16.7 ms)\n", medianMs);
        std::printf("  frame cost p99        %7.3f ms   (target: under 16.7 ms)\n", p99Ms);
        std::printf("  physics engine / bare Bullet %5.2fx (target: 1.30x or less; %.1f ms / %.1f ms)\n",
                    ratio, enginePhysicsMs, barePhysicsMs);
        std::printf("  reports delivered     %7.1f ms   (the game's handlers, counted apart from the step)\n",
                    reportsMs);
        std::printf("  heap allocations      %7.2f per frame (target: 0); scene objects %ld -> %ld\n",
                    allocsPerFrame, objectsBefore, objectsAfter);
    }
};

}  // namespace benchsupport
