// Balls on ropes: chains of balls grow under 20 hooks until about 200 balls
// hang, then each full chain is knocked loose from the top, falls apart ball by
// ball, pops up, and its balls go back to the pool to be taken again.
//
// Reported per frame after a warm-up of 30 s (the pool and the memory free
// lists grow to their working size): the time of `Engine::frame`, the balls in
// play, the hooks and breaks per frame, and the heap allocations inside
// `Engine::frame`, counted by a replaced global allocator (target: none).
// Hooking happens inside the frame (a contact adds the joint); taking balls from
// the pool is the requester's work and happens outside it, as in bench_arrows.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/MeasureFrames.h"
#include "bench/support/RunBenchmarks.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/balls/BallControl.h"
#include "game/balls/BallGenerator.h"
#include "game/balls/BallManager.h"
#include "game/core/ObjectPool.h"
#include "game/stage/GameManager.h"
#include "game/targets/TargetManager.h"

#include "game/core/GameTypes.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TempDir.h"

namespace {

constexpr float kFrameDt = 1.0f / 60;
constexpr int kWarmupFrames = 1800;
constexpr int kHooks = 20;
/// Frames a new ball may take to hook on.
constexpr long kPatience = 30;

using game::BallControl;
using Status = game::BallControl::eStatus;
using testsupport::TempDir;

class BallYard {
  public:
    explicit BallYard(int chainLength) : chainLength_(chainLength), engine_(config()) {
        engine_.log().setEnabled(false);
        engine::World& w = engine_.world();
        // The stage controller every ball asks for its cull line, as in a stage.
        engine::GameObject& stage = w.createObject("GameManager");
        stage.addComponent<game::TargetManager>();
        auto& gm = stage.addComponent<game::GameManager>();
        gm.BallMngr = &w.createObject("BallManager").addComponent<game::BallManager>();
        engine::GameObject& ground = w.createObject("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<engine::BoxCollider>().setSize({100, 1, 100});
        const int rope = w.layers().layerIndex("Rope");
        for (int i = 0; i < kHooks; ++i) {
            engine::GameObject& hook = w.createObject("Hook");
            hook.setLayer(rope);
            hook.transform().setPosition({static_cast<float>(i % 10) * 2.5f - 12, 9, i < 10 ? 0.0f : 4.0f});
            hook.addComponent<engine::BoxCollider>().setSize({0.3f, 0.2f, 0.3f});
            hook.addComponent<engine::Rigidbody>().setKinematic(true);
            hooks_.push_back(hook.transform().position());
        }
        std::string error;
        prefab_ = engine_.assets().loadTemplate("Prefabs/Ball/Ball", error);
        chains_.resize(kHooks);
        lastSpawn_.resize(kHooks);
        engine_.frame(kFrameDt);
    }
    bool ready() const { return prefab_ != nullptr; }

    /// The requester's part, outside the measured frame: a new ball under each
    /// chain whose lowest ball has hooked on, and a knock on each full chain.
    /// Returns the balls in play then.
    int prepare() {
        ++frameNo_;
        for (int i = 0; i < kHooks; ++i) {
            std::vector<BallControl*>& chain = chains_[i];
            if (!chain.empty() && chain.back()->Status() != Status::Holding) {
                // A ball kept from its hook by others falling past: give up on it.
                if (frameNo_ - lastSpawn_[i] < kPatience) continue;
                chain.back()->KillBall();
                chain.pop_back();
            }
            if (static_cast<int>(chain.size()) == chainLength_) {
                chain.front()->Damage();
                chain.clear();
                continue;
            }
            const engine::Vec3 above = chain.empty() ? hooks_[i] : chain.back()->rb->position();
            chain.push_back(&spawn(above + engine::Vec3(0, -0.75f, 0)));
            lastSpawn_[i] = frameNo_;
        }
        return static_cast<int>(engine_.world().findObjectsOfType<BallControl>().size());
    }
    void frame() { engine_.frame(kFrameDt); }
    long spawned() const { return spawned_; }

  private:
    engine::EngineConfig config() {
        engine::EngineConfig c;
        c.dataDir = data_.path().string();
        return c;
    }
    BallControl& spawn(engine::Vec3 at) {
        engine::GameObject* obj =
            game::ObjectPool::instance()->GetPooledObject(prefab_, at, engine::kIdentity);
        auto* ball = obj->getComponent<BallControl>();
        ball->Restart(game::BallGenerator::GetTotalBallNum(), false);
        ball->rb->setVelocity({0, 4, 0});  // up into the ball (or hook) above
        ++spawned_;
        return *ball;
    }

    int chainLength_;
    TempDir data_;
    engine::Engine engine_;
    engine::TemplateRef prefab_;
    std::vector<engine::Vec3> hooks_;
    std::vector<std::vector<BallControl*>> chains_;
    std::vector<long> lastSpawn_;
    long frameNo_ = 0;
    long spawned_ = 0;
};

void framesWithBallChains(benchmark::State& state) {
    BallYard yard(static_cast<int>(state.range(0)));
    if (!yard.ready()) {
        state.SkipWithError("the ball template did not load");
        return;
    }
    benchsupport::playFrames(yard, kWarmupFrames);
    const long spawnedBefore = yard.spawned();
    benchsupport::measureFrames(state, "balls_in_play", yard);
    const double frames = static_cast<double>(state.iterations());
    state.counters["hooks_per_frame"] = static_cast<double>(yard.spawned() - spawnedBefore) / frames;
    AllocationCounter::printSites();
}

}  // namespace

BENCHMARK(framesWithBallChains)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(600);
int main(int argc, char** argv) { return benchsupport::runBenchmarks(argc, argv, game::registerGameTypes); }
