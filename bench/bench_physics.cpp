// The physics layer's overhead: 500 falling boxes and 500 flying arrows stepped
// through the engine (components, transforms, reports) against the same bodies
// in a bare Bullet world, in the same run. Prints the ratio; the target is 1.3x.
// Also: destroying a pool of 5,000 arrows, most of them inactive, as a scene unload does,
// and one body of up to 40,000 colliders on one object.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/RunBenchmarks.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineTypes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

// Both scene classes take their start positions and velocities from the same functions of an
// index, and runScene drives either one through the same step(n) call, so the two workloads match
// body for body. Building and tearing down a scene happen while the timer is paused. RatioReporter
// keeps the times by benchmark name until the end and divides one by the other. The pool and
// compound benchmarks build their own engine in each iteration and take no part in the ratio.
constexpr int kBoxes = 500;
constexpr int kArrows = 500;
constexpr int kSteps = 600;          // 12 s: boxes fall and settle, arrows fly three rounds
constexpr int kRelaunchEvery = 200;  // steps between arrow volleys
constexpr float kDt = 0.02f;
// Half extents, as Bullet's box shape wants them; the engine's setSize takes the full size, hence
// the doubling there. The 0.025 also serves as the sweep radius and the pooled capsules' radius.
const btVector3 kArrowHalf(0.025f, 0.025f, 0.4f);

// Twenty layers of 25 boxes, with Z shifting from layer to layer and repeating after five. Box 137
// is column 12 of layer 5, so it starts at (0, 8, 0), 6 units above box 12. No boxes overlap at
// the start.
btVector3 boxStart(int i) {
    return {static_cast<float>(i % 25) * 1.5f - 18, 2.0f + static_cast<float>(i / 25) * 1.2f,
            static_cast<float>(i / 25 % 5) * 1.5f};
}
// Ten rows of 50, from X -20 to 19.2 and Y 1 to 3.7, all at Z -40 and flying towards positive Z.
btVector3 arrowStart(int i) {
    return {static_cast<float>(i % 50) * 0.8f - 20, 1.0f + static_cast<float>(i / 50) * 0.3f, -40};
}
// Sideways speed stays within 2 either way and forward speed runs from 28 to 34, so the volley
// spreads out. Arrow 10 gets 28 + 3 = 31 forward.
btVector3 arrowVelocity(int i) { return {std::sin(i * 0.7f) * 2, 6, 28.0f + static_cast<float>(i % 7)}; }

engine::Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// ---------------------------------------------------------------- through the engine

class EngineScene {
  public:
    EngineScene() {
        physics_ = &engine_.service<engine::PhysicsWorld>();
        engine::World& w = engine_.world();
        engine::GameObject& ground = w.createObject("Ground");
        // The slab is 1 thick, so a centre at -0.5 puts its top at Y 0, as in BareScene.
        ground.transform().setPosition(engine::Vec3(0, -0.5f, 0));
        ground.addComponent<engine::BoxCollider>().setSize(engine::Vec3(200, 1, 200));
        for (int i = 0; i < kBoxes; ++i) {
            engine::GameObject& o = w.createObject("Box");
            o.transform().setPosition(toVec(boxStart(i)));
            o.addComponent<engine::BoxCollider>().setSize(engine::Vec3(0.5f));
            o.addComponent<engine::Rigidbody>();
        }
        const int arrowLayer = w.layers().layerIndex("Arrow");
        for (int i = 0; i < kArrows; ++i) {
            engine::GameObject& o = w.createObject("Arrow");
            o.setLayer(arrowLayer);
            o.addComponent<engine::BoxCollider>().setSize(toVec(kArrowHalf * 2));
            auto& rb = o.addComponent<engine::Rigidbody>();
            rb.setMass(0.1f);
            rb.setContinuous(true);
            arrows_.push_back(&rb);
        }
        // The arrows were created without a position, so this has to come before the first frame.
        launch();
        engine_.frame(kDt);  // builds everything
    }
    void step(int n) {
        if (n % kRelaunchEvery == 0) launch();
        engine_.frame(kDt);
    }
    std::int64_t steps() const { return physics_->stepCount(); }

  private:
    // Pose, velocity and spin are all overwritten, since what is left of the previous flight would
    // otherwise carry into the new volley.
    void launch() {
        for (int i = 0; i < kArrows; ++i) {
            arrows_[i]->transform().setPositionAndRotation(toVec(arrowStart(i)), engine::kIdentity);
            arrows_[i]->setVelocity(toVec(arrowVelocity(i)));
            arrows_[i]->setAngularVelocity(engine::Vec3(0));
        }
    }
    engine::Engine engine_;
    engine::PhysicsWorld* physics_ = nullptr;
    // Plain pointers to components in engine_'s world; the scene destroys none of them while it
    // runs.
    std::vector<engine::Rigidbody*> arrows_;
};

// ---------------------------------------------------------------- bare Bullet

class BareScene {
  public:
    BareScene()
        : dispatcher_(&config_),
          world_(&dispatcher_, &broadphase_, &solver_, &config_),
          ground_(btVector3(100, 0.5f, 100)),
          box_(btVector3(0.25f, 0.25f, 0.25f)),
          arrow_(kArrowHalf) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        add(ground_, 0, btVector3(0, -0.5f, 0), kScenery, kAll);
        for (int i = 0; i < kBoxes; ++i) add(box_, 1, boxStart(i), kScenery, kAll);
        for (int i = 0; i < kArrows; ++i) {
            // Bullet keeps a pair only if each side's mask accepts the other's group. The arrow
            // mask is -1 & ~2 = -3: two arrows give 2 & -3 = 0 and pass through each other, while
            // a box gives 1 & -3 = 1 and is hit.
            btRigidBody& rb = add(arrow_, 0.1f, arrowStart(i), kArrowGroup, kAll & ~kArrowGroup);
            // An arrow covers at least 28 x 0.02 = 0.56 units in a step, far above this threshold,
            // so Bullet sweeps a sphere along its path instead of letting it jump through a thin
            // body.
            rb.setCcdMotionThreshold(kArrowHalf.x());
            rb.setCcdSweptSphereRadius(kArrowHalf.x());
            arrows_.push_back(&rb);
        }
        launch();
        // Zero substeps makes Bullet advance by exactly one step of kDt, with no clock remainder
        // carried over. This first step is spent in the constructor, just as EngineScene spends
        // its first frame.
        world_.stepSimulation(kDt, 0, kDt);
    }
    // Members are destroyed in reverse order, so bodies_ goes before world_. Without this loop the
    // world's destructor would still reach for freed bodies.
    ~BareScene() {
        for (auto& b : bodies_) world_.removeRigidBody(b.get());
    }
    void step(int n) {
        if (n % kRelaunchEvery == 0) launch();
        world_.stepSimulation(kDt, 0, kDt);
    }

  private:
    static constexpr int kScenery = 1, kArrowGroup = 2, kAll = -1;

    // A mass of 0 makes a static body and leaves the inertia at zero. Each body has its own heap
    // allocation, so the returned reference stays valid while bodies_ grows.
    btRigidBody& add(btCollisionShape& shape, float mass, const btVector3& at, int group, int mask) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        bodies_.push_back(std::make_unique<btRigidBody>(info));
        world_.addRigidBody(bodies_.back().get(), group, mask);
        return *bodies_.back();
    }
    void launch() {
        for (int i = 0; i < kArrows; ++i) {
            btTransform t(btQuaternion::getIdentity(), arrowStart(i));
            arrows_[i]->setWorldTransform(t);
            // setWorldTransform does not touch the interpolation transform, which would otherwise
            // keep the pose of the last flight.
            arrows_[i]->setInterpolationWorldTransform(t);
            arrows_[i]->setLinearVelocity(arrowVelocity(i));
            arrows_[i]->setAngularVelocity(btVector3(0, 0, 0));
            // Setting a velocity does not wake a sleeping body, so an arrow that came to rest
            // would stay where it was put.
            arrows_[i]->activate(true);
        }
    }
    // The order of these members matters: the world takes pointers to the four above it and must
    // be built after them and destroyed before them. The shapes likewise outlive the bodies that
    // use them.
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    btBoxShape ground_, box_, arrow_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<btRigidBody*> arrows_;
};

template <class Scene>
void runScene(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        state.ResumeTiming();
        // Counting starts at 1 because the constructor has already launched a volley; the
        // relaunches come at steps 200, 400 and 600.
        for (int n = 1; n <= kSteps; ++n) scene->step(n);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    // One item is one step, so the reported rate is steps per second.
    state.SetItemsProcessed(state.iterations() * kSteps);
}

/// A pool of arrows as the stress stage leaves it: a few hundred flying, the rest put away.
void BM_UnloadArrowPool(benchmark::State& state) {
    constexpr int kPooled = 5000, kFlying = 400;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<engine::Engine>();
        engine::World& w = engine->world();
        engine::GameObject& ground = w.createObject("Ground");
        ground.transform().setPosition(engine::Vec3(0, -0.5f, 0));
        ground.addComponent<engine::BoxCollider>().setSize(engine::Vec3(200, 1, 200));
        std::vector<engine::GameObject*> pool;
        for (int i = 0; i < kPooled; ++i) {
            engine::GameObject& o = w.createObject("Arrow");
            // Only 500 start positions exist, so ten arrows share each one. The velocity takes the
            // unwrapped index: arrows 0 and 500 start together but fly at 28 and 31.
            o.transform().setPosition(toVec(arrowStart(i % kArrows)));
            auto& capsule = o.addComponent<engine::CapsuleCollider>();
            capsule.setDirection(2);
            capsule.setRadius(kArrowHalf.x());
            capsule.setHeight(kArrowHalf.z() * 2);
            auto& rb = o.addComponent<engine::Rigidbody>();
            rb.setContinuous(true);
            rb.setVelocity(toVec(arrowVelocity(i)));
            pool.push_back(&o);
        }
        // All 5,000 arrows live through a frame before 4,600 are switched off, and a second
        // untimed frame follows, so neither set-up nor deactivation is counted.
        engine->frame(kDt);
        for (int i = kFlying; i < kPooled; ++i) pool[i]->setActive(false);
        engine->frame(kDt);
        state.ResumeTiming();
        // As a scene unload does: every object goes at the end of the frame.
        w.destroy(ground);
        for (engine::GameObject* o : pool) w.destroy(*o);
        // The timed part includes this whole frame, as the destroy calls alone would miss the
        // removal itself.
        engine->frame(kDt);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UnloadArrowPool)->Unit(benchmark::kMillisecond)->Iterations(3);

/// One body made of many colliders on its own object (a compound built in data):
/// its first frames must cost in proportion to the colliders, not their square.
void BM_ManyCollidersOnOneObject(benchmark::State& state) {
    const int colliders = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<engine::Engine>();
        engine::GameObject& o = engine->world().createObject("Compound");
        for (int i = 0; i < colliders; ++i) {
            auto& box = o.addComponent<engine::BoxCollider>();
            box.setCenter(engine::Vec3(static_cast<float>(i % 100), static_cast<float>(i / 100), 0));
        }
        o.addComponent<engine::Rigidbody>();
        state.ResumeTiming();
        // No frame has run before the timer starts, so building the compound is part of the
        // measured time.
        for (int frame = 0; frame < 10; ++frame) engine->frame(kDt);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(colliders);
}
// Sizes grow fourfold, so linear cost shows as about four times the time per row and quadratic
// cost as about sixteen. Complexity() fits a curve through the three.
BENCHMARK(BM_ManyCollidersOnOneObject)
    ->Arg(2500)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity();

void BM_PhysicsThroughEngine(benchmark::State& state) { runScene<EngineScene>(state); }
void BM_PhysicsBareBullet(benchmark::State& state) { runScene<BareScene>(state); }
// Iterations(3) adds "/iterations:3" to the reported name, which Finalize looks up. Change the
// count here and the ratio line disappears unless the lookup changes too.
BENCHMARK(BM_PhysicsThroughEngine)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PhysicsBareBullet)->Unit(benchmark::kMillisecond)->Iterations(3);

/// Prints the usual table, then the engine's time over bare Bullet's.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // The adjusted time is per iteration in the benchmark's own unit, so the ratio holds only
        // while both use the same unit. A repeated name keeps its last value.
        for (const Run& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto engineTime = times_.find("BM_PhysicsThroughEngine/iterations:3");
        const auto bareTime = times_.find("BM_PhysicsBareBullet/iterations:3");
        // A command-line filter can leave out either benchmark; then no ratio is printed.
        if (engineTime == times_.end() || bareTime == times_.end() || bareTime->second <= 0) return;
        std::printf(
            "engine / bare Bullet: %.2fx (target 1.30x or less), %d steps of %d boxes and %d arrows\n",
            engineTime->second / bareTime->second, kSteps, kBoxes, kArrows);
    }

  private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    RatioReporter reporter;
    return benchsupport::runBenchmarks(argc, argv, engine::registerEngineTypes, &reporter);
}
