// One frame of the test arena with 0, 100 and 500 arrows in flight. Arrows leave
// the bow's tip towards the x2 gate, which chains into the swinging x3 gate
// behind it; each frame the flight is topped up to the wanted count. The
// arena's spawners and barrel are taken out so that no death, blast or panel
// falls inside the measured frames: what is left is flight, gates, pool and
// the rest of the stage (bow, marker, camera, HUD).
//
// Reported per frame after a warm-up of 10 s (the pool grows to its working
// size and the first landed arrows have gone): the time of `Engine::frame`,
// the arrows in flight, and the heap allocations inside `Engine::frame`,
// counted by a replaced global allocator (target: none).

#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/MeasureFrames.h"
#include "bench/support/RunBenchmarks.h"
#include "engine/core/Engine.h"
#include "game/bow/ArrowControl.h"
#include "game/bow/BowControl.h"
#include "game/core/GameParameter.h"
#include "game/core/ObjectPool.h"
#include "game/stage/GameManager.h"

#include "game/core/GameTypes.h"
#include "tests/support/TempDir.h"

namespace {

constexpr float kFrameDt = 1.0f / 60;
constexpr int kWarmupFrames = 600;
/// Each arrow entering the chain can leave it as up to six; top up in small steps.
constexpr int kChainGrowth = 6;

using testsupport::TempDir;

/// The arena in play with its bow, gates, camera and HUD, and a flight kept at `wanted` arrows.
class ArrowArena {
  public:
    explicit ArrowArena(int wanted) : wanted_(wanted), engine_(config()) {
        engine_.log().setEnabled(false);
        game::GameParameter::ResetForTests();
        game::GameParameter::StageId = 0;  // a normal stage: no clock ends it
        if (const std::string e = engine_.world().loadSceneNow("testarena"); !e.empty()) {
            engine_.log().error(e);
            return;
        }
        for (const char* name : {"EnemySpawner", "EnemySpawnerGray", "Barrel"}) {
            if (engine::GameObject* o = engine_.world().find(name)) o->setActive(false);
        }
        engine_.frame(kFrameDt);
        gm_ = game::GameManager::Instance();
        if (gm_) gm_->GetReady();
    }

    bool ready() const { return gm_ && gm_->BowObj && gm_->prefabArrow; }

    /// Launches arrows until about `wanted` are flying (counted with the ones a gate will add);
    /// returns the arrows that were flying. Runs outside the measured frame, so its own
    /// allocations are not counted.
    int prepare() {
        int flying = 0;
        for (const game::ArrowControl* a : engine_.world().findObjectsOfType<game::ArrowControl>())
            flying += inFlight(*a);
        const int missing = (wanted_ - flying + kChainGrowth - 1) / kChainGrowth;
        for (int i = 0; i < missing; ++i) launchOne();
        return flying;
    }
    void frame() { engine_.frame(kFrameDt); }

  private:
    static bool inFlight(const game::ArrowControl& a) {
        using S = game::ArrowControl::eStatus;
        return a.status == S::Fly || a.status == S::Init;
    }
    engine::EngineConfig config() {
        engine::EngineConfig c;
        c.dataDir = data_.path().string();
        return c;
    }
    void launchOne() {
        const engine::Transform& bow = gm_->BowObj->transform();
        const engine::Vec3 tip = bow.transformPoint(gm_->BowCtrl->OffsetTip);
        const float side = static_cast<float>(launched_++ % 7) * 0.1f - 0.3f;
        const engine::Vec3 vel{side, 2.5f, 25};
        engine::GameObject* obj =
            game::ObjectPool::instance()->GetPooledObject(gm_->prefabArrow, tip, engine::lookRotation(vel));
        if (!obj) return;
        auto* arrow = obj->getComponent<game::ArrowControl>();
        if (!arrow) return;
        arrow->Restart(vel, 0);
    }

    int wanted_;
    TempDir data_;
    engine::Engine engine_;
    game::GameManager* gm_ = nullptr;
    int launched_ = 0;
};

void frameWithArrows(benchmark::State& state) {
    ArrowArena arena(static_cast<int>(state.range(0)));
    if (!arena.ready()) {
        state.SkipWithError("testarena did not set up");
        return;
    }
    benchsupport::playFrames(arena, kWarmupFrames);
    benchsupport::measureFrames(state, "arrows_in_flight", arena);
}

}  // namespace

BENCHMARK(frameWithArrows)->Arg(0)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(600);
int main(int argc, char** argv) { return benchsupport::runBenchmarks(argc, argv, game::registerGameTypes); }
