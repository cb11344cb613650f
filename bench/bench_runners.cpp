// One frame of the runner course scene with its six rivals running along the
// lanes at top speed while the crown follows the leader: measured from one
// second into play until just before the first rival meets the barrier.
//
// Reported per frame: the time of `Engine::frame`, the rivals running, and the
// heap allocations inside the frame, counted by a replaced global allocator
// (target: none). The first knock-out's smoke, sound and delayed effect grow
// their pools once; that is not steady running and lies outside the window.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/MeasureFrames.h"
#include "bench/support/RunBenchmarks.h"
#include "engine/core/Engine.h"
#include "game/chara/RivalControl.h"
#include "game/core/GameParameter.h"
#include "game/stage/GameManager.h"

#include "game/core/GameTypes.h"
#include "tests/support/TempDir.h"

namespace {

constexpr float kFrameDt = 1.0f / 60;
/// Play begins half a second in; a second more and every rival runs.
constexpr int kWarmupFrames = 90;
/// Frames measured: the front row meets the barrier some 4 s into play.
constexpr int kMeasuredFrames = 150;

/// The course's frames, each sampling the rivals running before it.
struct RunningRivals {
    engine::Engine& engine;

    int prepare() {
        int running = 0;
        for (const game::RivalControl* r : engine.world().findObjectsOfType<game::RivalControl>())
            running += r->Status() == game::CharaControl::eStatus::Run;
        return running;
    }
    void frame() { engine.frame(kFrameDt); }
};

engine::EngineConfig config(const testsupport::TempDir& data) {
    engine::EngineConfig c;
    c.dataDir = data.path().string();
    return c;
}

void runnersFrame(benchmark::State& state) {
    testsupport::TempDir data;
    engine::Engine engine(config(data));
    engine.log().setEnabled(false);
    game::GameParameter::ResetForTests();
    if (const std::string e = engine.world().loadSceneNow("runner001"); !e.empty()) {
        state.SkipWithError(e.c_str());
        return;
    }
    for (int i = 0; i < kWarmupFrames; ++i) engine.frame(kFrameDt);
    const game::GameManager* gm = game::GameManager::Instance();
    if (!gm || !gm->IsReady) {
        state.SkipWithError("runner001 did not start");
        return;
    }
    RunningRivals play{engine};
    benchsupport::measureFrames(state, "rivals_running", play);
}

}  // namespace

BENCHMARK(runnersFrame)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredFrames);
int main(int argc, char** argv) { return benchsupport::runBenchmarks(argc, argv, game::registerGameTypes); }
