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
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BareBullet.h"
#include "engine/core/Engine.h"
#include "game/bow/ArrowControl.h"
#include "game/core/GameTypes.h"
#include "game/core/SaveManager.h"
#include "game/stage/GameManager.h"
#include "tests/support/AllocationCounter.h"

namespace {

using benchsupport::BareCopy;
using benchsupport::Clock;
using benchsupport::percentile;
using benchsupport::seconds;
using benchsupport::StepClock;
using benchsupport::StepMark;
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

class StressStage {
  public:
    StressStage() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quiver-bench-XXXXXX").string();
        dataDir_ = mkdtemp(pattern.data());
        engine::EngineConfig config;
        config.dataDir = dataDir_;
        engine_ = std::make_unique<engine::Engine>(config);
        engine_->log().setSink([this](engine::LogLevel level, std::string_view line) {
            if (level != engine::LogLevel::Info && complaints_.size() < 5) complaints_.emplace_back(line);
        });
        engine_->installService(std::make_unique<StepMark<-101, true>>(*engine_, clock_));
        engine_->installService(std::make_unique<StepMark<-99, false>>(*engine_, clock_));
        error_ = engine_->world().loadSceneNow("stress");
        if (!error_.empty()) return;
        engine_->frame(kFrameDt);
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
    ~StressStage() {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    const std::string& error() const { return error_; }
    const std::vector<std::string>& complaints() const { return complaints_; }
    engine::Engine& engine() { return *engine_; }
    StepClock& stepClock() { return clock_; }

    /// One frame of play; volleys aimed at the enemies' middle.
    void frame() {
        const int phase = frame_++ % kVolleyEvery;
        if (phase == 0) {
            if (game::GameManager* gm = game::GameManager::Instance(); gm && gm->MarkerObj) {
                gm->MarkerObj->transform().setPosition(Vec3(0, 0.01f, kAimZ));
            }
            engine_->input().push(engine::Input::EventType::Down, {360, 640});
        } else if (phase == 2) {
            engine_->input().push(engine::Input::EventType::Up, {360, 640});
        }
        engine_->frame(kFrameDt);
    }
    /// Arrow objects flying now (not resting on the ground nor back in the pool).
    int arrowsInFlight() const {
        int flying = 0;
        for (const game::ArrowControl* a : engine_->world().findObjectsOfType<game::ArrowControl>()) {
            if (a->status == game::ArrowControl::eStatus::Fly) ++flying;
        }
        return flying;
    }
    /// Arrow objects in use: flying or resting where they fell.
    int arrowsInUse() const {
        return static_cast<int>(engine_->world().findObjectsOfType<game::ArrowControl>().size());
    }

  private:
    std::string dataDir_;
    std::unique_ptr<engine::Engine> engine_;
    StepClock clock_;
    std::string error_;
    std::vector<std::string> complaints_;
    int frame_ = 0;
};

struct Figures {
    double medianMs = 0, p99Ms = 0, allocsPerFrame = 0;
    int maxArrows = 0, maxArrowsInUse = 0, bodies = 0;
    long objectsBefore = 0, objectsAfter = 0;
    size_t joints = 0;
    double enginePhysicsMs = 0, reportsMs = 0, barePhysicsMs = 0;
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
        stage.stepClock().reset();
        const engine::PhysicsWorld& physics = stage.engine().service<engine::PhysicsWorld>();
        const double reportsBefore = physics.reportHandlerSeconds();
        std::vector<double> frameMs;
        frameMs.reserve(kMeasuredFrames);
        int maxArrows = 0;
        int maxInUse = 0;
        long allocations = 0;
        double bareSeconds = 0;
        long stepsAtCopy = 0;
        const long objectsBefore = static_cast<long>(stage.engine().world().objectCount());
        auto copy = std::make_unique<BareCopy>(stage.engine(), kStepsPerCopy);
        stage.stepClock().recorder = copy.get();
        size_t bodies = copy->objectCount();
        size_t joints = copy->jointCount();
        const auto runBare = [&] {
            // The bare world runs as many steps from its copy as the engine just did.
            const long steps = stage.stepClock().steps() - stepsAtCopy;
            const auto start = Clock::now();
            for (long s = 0; s < steps; ++s) copy->step(s);
            bareSeconds += seconds(Clock::now() - start);
            stepsAtCopy = stage.stepClock().steps();
        };
        for (int i = 0; i < kMeasuredFrames; ++i) {
            AllocationCounter::start();
            const auto start = Clock::now();
            stage.frame();
            frameMs.push_back(seconds(Clock::now() - start) * 1000);
            allocations += AllocationCounter::stop();

            if (i % 3 == 0) {  // counting walks every object, so not every frame
                maxArrows = std::max(maxArrows, stage.arrowsInFlight());
                maxInUse = std::max(maxInUse, stage.arrowsInUse());
            }
            if (stage.stepClock().steps() - stepsAtCopy >= kStepsPerCopy) {
                runBare();
                copy = std::make_unique<BareCopy>(stage.engine(), kStepsPerCopy);
                stage.stepClock().recorder = copy.get();
                bodies = std::max(bodies, copy->objectCount());
                joints = std::max(joints, copy->jointCount());
            }
        }
        runBare();
        stage.stepClock().recorder = nullptr;
        // Delivering reports runs the game's handlers (a gate taking arrows from
        // the pool); that is the game's work, not the simulation's, so it is
        // counted apart from the engine's step.
        const double reportsMs = (physics.reportHandlerSeconds() - reportsBefore) * 1000;

        for (const std::string& line : stage.complaints())
            std::fprintf(stderr, "stress stage: %s\n", line.c_str());
        g_figures = {percentile(frameMs, 0.5),
                     percentile(frameMs, 0.99),
                     static_cast<double>(allocations) / kMeasuredFrames,
                     maxArrows,
                     maxInUse,
                     static_cast<int>(bodies),
                     objectsBefore,
                     static_cast<long>(stage.engine().world().objectCount()),
                     joints,
                     stage.stepClock().totalSeconds() * 1000 - reportsMs,
                     reportsMs,
                     bareSeconds * 1000,
                     true};
        state.counters["frame_median_ms"] = g_figures.medianMs;
        state.counters["frame_p99_ms"] = g_figures.p99Ms;
        state.counters["allocs_per_frame"] = g_figures.allocsPerFrame;
        state.counters["max_arrows"] = g_figures.maxArrows;
        state.counters["physics_engine_ms"] = g_figures.enginePhysicsMs;
        state.counters["physics_bare_ms"] = g_figures.barePhysicsMs;
        state.counters["physics_reports_ms"] = g_figures.reportsMs;
    }
}
BENCHMARK(BM_StressStageFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

/// Prints the usual table, then each figure beside its target.
class TargetReporter : public benchmark::ConsoleReporter {
  public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (!g_figures.done) return;
        const Figures& f = g_figures;
        const double ratio = f.barePhysicsMs > 0 ? f.enginePhysicsMs / f.barePhysicsMs : 0;
        std::printf(
            "stress stage, %d frames after %d of warm-up, up to %d collision objects and %zu joints:\n",
            kMeasuredFrames, kWarmupFrames, f.bodies, f.joints);
        std::printf("  frame cost median     %7.3f ms   (target: under 16.7 ms)\n", f.medianMs);
        std::printf("  frame cost p99        %7.3f ms   (target: under 16.7 ms)\n", f.p99Ms);
        std::printf("  physics engine / bare Bullet %5.2fx (target: 1.30x or less; %.1f ms / %.1f ms)\n",
                    ratio, f.enginePhysicsMs, f.barePhysicsMs);
        std::printf("  reports delivered     %7.1f ms   (the game's handlers, counted apart from the step)\n",
                    f.reportsMs);
        std::printf("  heap allocations      %7.2f per frame (target: 0); scene objects %ld -> %ld\n",
                    f.allocsPerFrame, f.objectsBefore, f.objectsAfter);
        std::printf("  arrows in flight max  %7d      (target: well over 300), %d arrow objects in use\n",
                    f.maxArrows, f.maxArrowsInUse);
    }
};

}  // namespace

int main(int argc, char** argv) {
    game::registerGameTypes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    AllocationCounter::printSites();
    benchmark::Shutdown();
    return 0;
}
