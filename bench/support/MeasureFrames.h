#pragma once
// The measuring loop of the benches that time one frame of steady play per
// iteration. Including it brings the counting allocator
// (tests/support/AllocationCounter.h), which replaces the program's global
// operator new: include it in the bench's one source file only.
//
// A play is what the bench drives, with two members:
//   - `int prepare()`: the requester's part before a frame (input, launches,
//     spawns), run off the clock; returns the figure sampled for that frame;
//   - `void frame()`: the frame itself, the part measured.
#include <benchmark/benchmark.h>

#include "tests/support/AllocationCounter.h"

namespace benchsupport {

/// Plays `frames` frames unmeasured: a warm-up in which pools grow to their working size.
template <class Play>
void playFrames(Play& play, int frames) {
    for (int i = 0; i < frames; ++i) {
        play.prepare();
        play.frame();
    }
}

/// Runs `state`'s iterations as frames of `play`, each `frame()` on the
/// clock with its heap allocations counted. Sets the counters `sampleName`
/// (the mean of what `prepare()` returned) and "allocs_per_frame"
/// (allocations inside `frame()`, per frame).
template <class Play>
void measureFrames(benchmark::State& state, const char* sampleName, Play& play) {
    long sampled = 0;
    long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sampled += play.prepare();
        AllocationCounter::start();
        state.ResumeTiming();
        play.frame();
        state.PauseTiming();
        allocations += AllocationCounter::stop();
        state.ResumeTiming();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters[sampleName] = static_cast<double>(sampled) / frames;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
}

}  // namespace benchsupport
