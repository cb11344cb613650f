// The runner stress course (assets/scenes/runnerstress.json): 110 rivals on
// eleven lanes, every hazard kind running ahead of them, and a ball yard
// beside the course where balls rain onto 40 ropes, hook on, hang in chains
// and are cut loose by spike rollers sweeping through the ropes, falling into
// a pit and going back to the pool. The bench draws a line between two lanes
// every 6 frames by pointer events (down, across, up) among the rivals; each
// line lives 5 s, so some 50 are live at once and one expires as another goes
// live. After a warm-up in which the pools grow to their working
// size, measured:
//   - the frame cost, median and 99th percentile;
//   - the engine's physics steps against the same bodies in a bare Bullet
//     world (bench/BareBullet.h), report delivery to the game counted apart;
//   - heap allocations per frame, counted by a replaced global allocator;
//   - what was in play: rivals running, live lines, balls hanging on ropes.
// Figures are printed beside their targets; nothing here fails a build.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/RunBenchmarks.h"
#include "bench/support/SteadyPlay.h"
#include "bench/support/TargetReporter.h"
#include "bench/support/WatchedEngine.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/balls/BallControl.h"
#include "game/chara/RivalControl.h"
#include "game/core/GameParameter.h"
#include "game/core/GameTypes.h"
#include "game/core/ObjectPool.h"
#include "game/gimmicks/GmkBarrel.h"
#include "game/gimmicks/GmkDoor.h"
#include "game/gimmicks/GmkFountain.h"
#include "game/gimmicks/GmkGate.h"
#include "game/gimmicks/GmkJump.h"
#include "game/gimmicks/GmkMoveWall.h"
#include "game/gimmicks/GmkPendSphere.h"
#include "game/gimmicks/GmkPendulum.h"
#include "game/gimmicks/GmkPile.h"
#include "game/gimmicks/GmkRollingRock.h"
#include "game/gimmicks/GmkShutter.h"
#include "game/gimmicks/GmkSpikeCylinder.h"
#include "game/gimmicks/GmkSwing.h"
#include "game/gimmicks/MyWater.h"
#include "game/lines/TouchOperate.h"
#include "game/stage/GameManager.h"
#include "tests/support/AllocationCounter.h"

namespace {

using engine::Vec3;

constexpr float kFrameDt = 1.0f / 60;
constexpr int kWarmupFrames = 1800;   // 30 s: the yard's ropes fill, the pools grow
constexpr int kMeasuredFrames = 900;  // 15 s of steady play, well inside the 60 s clock
constexpr int kStepsPerCopy = 25;     // physics steps the bare world runs from each copy
constexpr int kCountEvery = 3;        // counting walks every object, so not every frame

// Strokes: one every kFramesPerStroke frames between two neighbouring lanes of
// the eleven at X -10 .. 10, among the rivals: the spots lie on rows along Z
// of a fixed grid, and the strokes go round the ten gaps, then the kRows rows
// of the stretch the pack covers, which moves along with it (and the camera
// with it, as a player's view would follow the race). Neighbouring gaps share
// a lane, so their rows are staggered by half a spacing and every end point
// stays more than 0.8 units from the others; a spot comes round again long
// after its line expired.
constexpr int kFramesPerStroke = 6;
constexpr int kLanes = 11;
constexpr int kGaps = kLanes - 1;
constexpr int kRows = 20;
constexpr float kRowSpacing = 1.7f;
constexpr float kCameraHeight = 40;  // strokes' rays reach 50 units

/// The runner stress course, played headless with strokes fed as pointer events.
class RunnerStressCourse : public benchsupport::WatchedEngine {
  public:
    RunnerStressCourse() {
        game::GameParameter::ResetForTests();
        error_ = engine().world().loadSceneNow("runnerstress");
        if (!error_.empty()) return;
        // The course starts by itself half a second in.
        for (int i = 0; i < 45; ++i) engine().frame(kFrameDt);
        const game::GameManager* gm = game::GameManager::Instance();
        if (!gm || !gm->IsReady) {
            error_ = "the runner stress course did not start";
            return;
        }
        for (engine::Camera* c : engine().world().findObjectsOfType<engine::Camera>())
            if (c->gameObject().compareTag("MainCamera")) camera_ = c;
        if (!camera_) error_ = "the runner stress course has no main camera";
    }

    const std::string& error() const { return error_; }

    /// This frame's pointer event, if any; fed before the frame, outside the measured part.
    void feed() {
        const int phase = frameNo_++ % kFramesPerStroke;
        if (phase > 2) return;
        if (phase == 0) {
            stretchZ_ = packZ();
            camera_->transform().setPosition({0, kCameraHeight, stretchZ_});
        }
        // Row n of the grid lies at n x kRowSpacing; the stroke's row is the one
        // of the stretch whose number leaves the stroke's round of rows.
        const int firstRow = static_cast<int>(std::ceil((stretchZ_ - kRowSpacing * kRows / 2) / kRowSpacing));
        const int round = strokes_ / kGaps;
        const int row = firstRow + ((round - firstRow) % kRows + kRows) % kRows;
        const int gap = strokes_ % kGaps;
        const float x = laneX(gap);
        const float z = kRowSpacing * (static_cast<float>(row) + (gap % 2 ? 0.5f : 0));
        const Vec3 from{x, 0, z}, to{x + 2.4f, -0.02f, z};
        engine::Input& input = engine().input();
        if (phase == 0) {
            input.push(engine::Input::EventType::Down, screenOf(from));
        } else if (phase == 1) {
            input.push(engine::Input::EventType::Move, screenOf(to));
        } else {
            input.push(engine::Input::EventType::Up, screenOf(to));
            ++strokes_;
        }
    }
    void frame() { engine().frame(kFrameDt); }

    struct Census {
        int rivals = 0, rivalsRunning = 0, liveLines = 0, ballsInPlay = 0, ballsHanging = 0;
    };
    Census census() {
        Census c;
        for (const game::RivalControl* r : engine().world().findObjectsOfType<game::RivalControl>()) {
            ++c.rivals;
            c.rivalsRunning += r->IsAlive() && r->Status() != game::CharaControl::eStatus::Idle;
        }
        if (const auto* gm = game::GameManager::Instance(); gm && gm->TouchOp)
            c.liveLines = gm->TouchOp->LineCount();
        for (const game::BallControl* b : engine().world().findObjectsOfType<game::BallControl>()) {
            ++c.ballsInPlay;
            c.ballsHanging += b->Status() == game::BallControl::eStatus::Holding;
        }
        return c;
    }

    /// Hazard kinds with at least one live object in the course, of all kinds there are.
    std::pair<int, int> hazardKinds() {
        engine::World& w = engine().world();
        const bool present[] = {
            w.findObjectOfType<game::GmkBarrel>() != nullptr,
            w.findObjectOfType<game::GmkMoveWall>() != nullptr,
            w.findObjectOfType<game::GmkDoor>() != nullptr,
            w.findObjectOfType<game::GmkGate>() != nullptr,
            w.findObjectOfType<game::GmkShutter>() != nullptr,
            w.findObjectOfType<game::GmkPile>() != nullptr,
            w.findObjectOfType<game::GmkPendulum>() != nullptr,
            w.findObjectOfType<game::GmkPendSphere>() != nullptr,
            w.findObjectOfType<game::GmkSwing>() != nullptr,
            w.findObjectOfType<game::GmkRollingRock>() != nullptr,
            w.findObjectOfType<game::GmkSpikeCylinder>() != nullptr,
            w.findObjectOfType<game::GmkFountain>() != nullptr,
            w.findObjectOfType<game::GmkJump>() != nullptr,
            w.findObjectOfType<game::MyWater>() != nullptr,
        };
        return {static_cast<int>(std::count(std::begin(present), std::end(present), true)),
                static_cast<int>(std::size(present))};
    }

    /// The pool's lists, "name=size" each.
    std::string poolText() {
        std::string text;
        if (const auto* pool = engine().world().findObjectOfType<game::ObjectPool>())
            for (const auto& list : pool->listSizes())
                text += " " + list.name + "=" + std::to_string(list.size);
        return text;
    }

  private:
    static float laneX(int i) { return -10.0f + 2.0f * static_cast<float>(i); }

    /// The rivals' mean Z.
    float packZ() {
        float sum = 0;
        int n = 0;
        for (const game::RivalControl* r : engine().world().findObjectsOfType<game::RivalControl>()) {
            sum += r->transform().position().z;
            ++n;
        }
        return n ? sum / static_cast<float>(n) : 0;
    }

    engine::Vec2 screenOf(Vec3 p) const {
        const Vec3 s = camera_->worldToScreenPoint(p);
        return {s.x, s.y};
    }

    engine::Camera* camera_ = nullptr;
    std::string error_;
    int frameNo_ = 0;
    int strokes_ = 0;
    float stretchZ_ = 0;
};

struct Figures {
    benchsupport::SteadyPlayFigures play;
    int rivals = 0, minRunning = 0, minLines = 0, maxLines = 0, minHanging = 0, maxHanging = 0, maxBalls = 0;
    double meanHanging = 0;
    std::pair<int, int> hazards{0, 0};
    std::string poolBefore, poolAfter;
    bool done = false;
};
Figures g_figures;

void BM_RunnerStressFrame(benchmark::State& state) {
    // One long run; its own clocks give the figures, the benchmark time is the whole run.
    for (auto _ : state) {
        RunnerStressCourse course;
        if (!course.error().empty()) {
            state.SkipWithError(course.error().c_str());
            return;
        }
        for (int i = 0; i < kWarmupFrames; ++i) {
            course.feed();
            course.frame();
        }
        benchsupport::SteadyPlay play(course, kMeasuredFrames, kStepsPerCopy);
        Figures f;
        f.poolBefore = course.poolText();
        f.hazards = course.hazardKinds();
        f.minRunning = f.minLines = f.minHanging = 1 << 30;
        long hangingSum = 0, counts = 0;
        for (int i = 0; i < kMeasuredFrames; ++i) {
            course.feed();
            play.frame([&] { course.frame(); });
            if (i % kCountEvery == 0) {
                const RunnerStressCourse::Census c = course.census();
                f.rivals = std::max(f.rivals, c.rivals);
                f.minRunning = std::min(f.minRunning, c.rivalsRunning);
                f.minLines = std::min(f.minLines, c.liveLines);
                f.maxLines = std::max(f.maxLines, c.liveLines);
                f.minHanging = std::min(f.minHanging, c.ballsHanging);
                f.maxHanging = std::max(f.maxHanging, c.ballsHanging);
                f.maxBalls = std::max(f.maxBalls, c.ballsInPlay);
                hangingSum += c.ballsHanging;
                ++counts;
            }
        }
        f.play = play.finish();
        f.poolAfter = course.poolText();
        f.meanHanging = counts ? static_cast<double>(hangingSum) / static_cast<double>(counts) : 0;
        f.done = true;
        course.printComplaints("runner stress course");
        g_figures = f;
        f.play.setCounters(state);
        state.counters["balls_hanging_min"] = f.minHanging;
        state.counters["lines_live_min"] = f.minLines;
        state.counters["rivals_running_min"] = f.minRunning;
    }
}
BENCHMARK(BM_RunnerStressFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

void printTargets() {
    if (g_figures.done) {
        const Figures& f = g_figures;
        f.play.print("runner stress course", kWarmupFrames);
        std::printf("  rivals                %7d, running at least %d (target: 100 or more)\n", f.rivals,
                    f.minRunning);
        std::printf("  live lines            %7d to %d   (target: 40 or more)\n", f.minLines, f.maxLines);
        std::printf(
            "  balls on ropes        %7d to %d, %.0f on average, %d balls in play at most (target: "
            "200 or more)\n",
            f.minHanging, f.maxHanging, f.meanHanging, f.maxBalls);
        std::printf("  hazard kinds          %7d of %d\n", f.hazards.first, f.hazards.second);
        std::printf("  pool lists before    %s\n  pool lists after     %s\n", f.poolBefore.c_str(),
                    f.poolAfter.c_str());
    }
    AllocationCounter::printSites();
}

}  // namespace

int main(int argc, char** argv) {
    benchsupport::TargetReporter reporter(printTargets);
    return benchsupport::runBenchmarks(argc, argv, game::registerGameTypes, &reporter);
}
