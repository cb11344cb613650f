// The stress stage (assets/scenes/stress.json): three chained gates (x4, x4,
// x5) turn each five-arrow volley into 400 arrows, 60 walking enemies that do
// not die, six barrels. Played headless with a volley every 0.4 s aimed short
// of the enemies, so the pool reaches its working size:
//   - the simulated frame cost, median and 99th percentile, after warm-up;
//   - the engine's physics steps against the same bodies in a bare Bullet
//     world (bench/BareBullet.h): every 25 steps the engine's bodies and
//     joints are copied into a fresh Bullet world that is stepped as often,
//     its kinematic bodies moved to the poses the engine's had, and the two
//     times are compared (the time spent delivering reports to the game's
//     handlers is shown apart);
//   - heap allocations per frame in steady play, counted by a replaced global
//     allocator (Bullet's memory comes through it too).
// Figures are printed beside their targets; nothing here fails a build.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/support/RunBenchmarks.h"
#include "bench/support/SteadyPlay.h"
#include "bench/support/TargetReporter.h"
#include "bench/support/WatchedEngine.h"
#include "engine/core/Engine.h"
#include "game/bow/ArrowControl.h"
#include "game/core/GameTypes.h"
#include "game/core/SaveManager.h"
#include "game/stage/GameManager.h"
#include "tests/support/AllocationCounter.h"

namespace {

using engine::Vec3;

constexpr float kFrameDt = 1.0f / 60;
constexpr int kWarmupFrames = 900;    // 15 s: pools grow to their working size, barrels go off
constexpr int kMeasuredFrames = 900;  // 15 s of steady play
constexpr int kVolleyEvery = 24;      // frames between volleys (0.4 s; the cool-down is 0.3 s)
constexpr int kStepsPerCopy = 25;     // physics steps the bare world runs from each copy
// Volleys land short of the enemies: an arrow stuck in a target stays there for
// good (by design), so steady play is arrows that fall and go back to the pool.
constexpr float kAimZ = 15;

// ---------------------------------------------------------------- the stress stage

class StressStage : public benchsupport::WatchedEngine {
  public:
    StressStage() {
        error_ = engine().world().loadSceneNow("stress");
        if (!error_.empty()) return;
        engine().frame(kFrameDt);
        game::GameManager* gm = game::GameManager::Instance();
        game::SaveManager* save = game::SaveManager::Instance();
        if (!gm || !save) {
            error_ = "the stress stage has no stage controller or save manager";
            return;
        }
        save->LvArrowNum = 5;
        save->LvArrowIntvl = 5;
        gm->GetReady();
    }

    const std::string& error() const { return error_; }

    /// One frame of play; volleys aimed at the enemies' middle.
    void frame() {
        const int phase = frame_++ % kVolleyEvery;
        if (phase == 0) {
            if (game::GameManager* gm = game::GameManager::Instance(); gm && gm->MarkerObj) {
                gm->MarkerObj->transform().setPosition(Vec3(0, 0.01f, kAimZ));
            }
            engine().input().push(engine::Input::EventType::Down, {360, 640});
        } else if (phase == 2) {
            engine().input().push(engine::Input::EventType::Up, {360, 640});
        }
        engine().frame(kFrameDt);
    }
    /// Arrow objects flying now (not resting on the ground nor back in the pool).
    int arrowsInFlight() {
        int flying = 0;
        for (const game::ArrowControl* a : engine().world().findObjectsOfType<game::ArrowControl>()) {
            if (a->status == game::ArrowControl::eStatus::Fly) ++flying;
        }
        return flying;
    }
    /// Arrow objects in use: flying or resting where they fell.
    int arrowsInUse() {
        return static_cast<int>(engine().world().findObjectsOfType<game::ArrowControl>().size());
    }

  private:
    std::string error_;
    int frame_ = 0;
};

struct Figures {
    benchsupport::SteadyPlayFigures play;
    int maxArrows = 0, maxArrowsInUse = 0;
    bool done = false;
};
Figures g_figures;

void BM_StressStageFrame(benchmark::State& state) {
    // One long run; its own clocks give the figures, the benchmark time is the whole run.
    for (auto _ : state) {
        StressStage stage;
        if (!stage.error().empty()) {
            state.SkipWithError(stage.error().c_str());
            return;
        }
        for (int i = 0; i < kWarmupFrames; ++i) stage.frame();
        benchsupport::SteadyPlay play(stage, kMeasuredFrames, kStepsPerCopy);
        Figures f;
        for (int i = 0; i < kMeasuredFrames; ++i) {
            play.frame([&] { stage.frame(); });
            if (i % 3 == 0) {  // counting walks every object, so not every frame
                f.maxArrows = std::max(f.maxArrows, stage.arrowsInFlight());
                f.maxArrowsInUse = std::max(f.maxArrowsInUse, stage.arrowsInUse());
            }
        }
        f.play = play.finish();
        f.done = true;
        stage.printComplaints("stress stage");
        g_figures = f;
        f.play.setCounters(state);
        state.counters["max_arrows"] = f.maxArrows;
    }
}
BENCHMARK(BM_StressStageFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

void printTargets() {
    if (g_figures.done) {
        const Figures& f = g_figures;
        f.play.print("stress stage", kWarmupFrames);
        std::printf("  arrows in flight max  %7d      (target: well over 300), %d arrow objects in use\n",
                    f.maxArrows, f.maxArrowsInUse);
    }
    AllocationCounter::printSites();
}

}  // namespace

int main(int argc, char** argv) {
    benchsupport::TargetReporter reporter(printTargets);
    return benchsupport::runBenchmarks(argc, argv, game::registerGameTypes, &reporter);
}
