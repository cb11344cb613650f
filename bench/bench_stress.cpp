// The stress stage (assets/scenes/stress.json): three chained gates (x4, x4,
// x5) turn each five-arrow volley into 400 arrows, 60 walking enemies that do
// not die, six barrels. Played headless with a volley every 0.4 s aimed short
// of the enemies, so the pool reaches its working size:
//   - the simulated frame cost, median and 99th percentile, after warm-up;
//   - the engine's physics steps against the same bodies in a bare Bullet
//     world: every 25 steps the engine's bodies are copied into a fresh Bullet
//     world that is stepped as often, and the two times are compared;
//   - heap allocations per frame in steady play, counted by a replaced global
//     allocator (Bullet's allocator goes through the same counter).
// Figures are printed beside their targets; nothing here fails a build.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <LinearMath/btAlignedAllocator.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Service.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/bow/ArrowControl.h"
#include "game/core/SaveManager.h"
#include "game/stage/GameManager.h"

// ---------------------------------------------------------------- counted allocator

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

/// With QUIVER_ALLOC_SITES set, the call stacks of counted allocations are kept
/// (in fixed storage) and the most frequent printed at the end, to find them.
struct AllocSites {
    static constexpr int kDepth = 10, kMax = 4096;
    bool on = std::getenv("QUIVER_ALLOC_SITES") != nullptr;
    bool inside = false;
    long seen = 0;
    int count = 0;
    void* stacks[kMax][kDepth] = {};

    void record() {
        // Every 16th, so a long window is sampled throughout.
        if (!on || inside || count >= kMax || seen++ % 16 != 0) return;
        inside = true;
        ::backtrace(stacks[count++], kDepth);
        inside = false;
    }
    void print() const {
        if (!on) return;
        std::map<std::vector<void*>, int> byStack;
        for (int i = 0; i < count; ++i) byStack[std::vector<void*>(stacks[i] + 2, stacks[i] + kDepth)]++;
        std::vector<std::pair<int, std::vector<void*>>> sorted;
        for (const auto& [stack, n] : byStack) sorted.emplace_back(n, stack);
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        for (size_t i = 0; i < sorted.size() && i < 12; ++i) {
            std::fprintf(stderr, "%d allocations at:", sorted[i].first);
            for (void* frame : sorted[i].second) {
                Dl_info info;
                if (frame && ::dladdr(frame, &info) && info.dli_fname) {
                    std::fprintf(stderr, " %s+%#lx", info.dli_fname,
                                 static_cast<unsigned long>(static_cast<char*>(frame) -
                                                            static_cast<char*>(info.dli_fbase)) -
                                     1);
                }
            }
            std::fprintf(stderr, "\n");
        }
    }
};
AllocSites g_sites;

void countAllocation() {
    if (!g_counting.load(std::memory_order_relaxed)) return;
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    g_sites.record();
}

void* countedAlloc(size_t size) {
    countAllocation();
    return std::malloc(size ? size : 1);
}
void* countedAlignedAlloc(size_t size, std::align_val_t align) {
    countAllocation();
    const size_t a = static_cast<size_t>(align);
    return std::aligned_alloc(a, (size + a - 1) / a * a);
}
void* bulletAlloc(size_t size) { return countedAlloc(size); }
void bulletFree(void* p) { std::free(p); }
const bool g_bulletCounted = (btAlignedAllocSetCustom(bulletAlloc, bulletFree), true);
}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return countedAlloc(size); }
void* operator new(std::size_t size) {
    if (void* p = countedAlloc(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return countedAlloc(size); }
void* operator new(std::size_t size, std::align_val_t a) {
    if (void* p = countedAlignedAlloc(size, a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t a) { return operator new(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;
using engine::Vec3;

constexpr float kFrameDt = 1.0f / 60;
constexpr int kWarmupFrames = 900;    // 15 s: pools grow to their working size, barrels go off
constexpr int kMeasuredFrames = 900;  // 15 s of steady play
constexpr int kVolleyEvery = 24;      // frames between volleys (0.4 s; the cool-down is 0.3 s)
constexpr int kStepsPerCopy = 25;     // physics steps the bare world runs from each copy
// Volleys land short of the enemies: an arrow stuck in a target stays there for
// good (by design), so steady play is arrows that fall and go back to the pool.
constexpr float kAimZ = 15;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

// ---------------------------------------------------------------- timing the engine's physics steps

/// Two services that run right before and right after the physics service in
/// each fixed step, so the time between them is the engine's physics step.
class StepClock {
  public:
    void begin() { start_ = Clock::now(); }
    void end() {
        total_ += Clock::now() - start_;
        ++steps_;
    }
    void reset() {
        total_ = {};
        steps_ = 0;
    }
    double totalSeconds() const { return seconds(total_); }
    long steps() const { return steps_; }

  private:
    Clock::time_point start_;
    Clock::duration total_{};
    long steps_ = 0;
};

template <int Order, bool Begin>
class StepMark : public engine::Service {
  public:
    StepMark(engine::Engine&, StepClock& clock) : clock_(clock) {}
    int order() const override { return Order; }
    void physicsStep() override { Begin ? clock_.begin() : clock_.end(); }

  private:
    StepClock& clock_;
};

// ---------------------------------------------------------------- the same bodies in bare Bullet

/// A copy of every enabled collider and body of an engine world, built in a
/// plain Bullet world with the same layer filter, masses, velocities and sweeps.
class BareCopy {
  public:
    explicit BareCopy(engine::Engine& e)
        : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        const engine::LayerMatrix& matrix = e.service<engine::PhysicsWorld>().layerMatrix();
        std::map<engine::Rigidbody*, std::vector<engine::Collider*>> byBody;
        e.world().forEachObject([&](engine::GameObject& o) {
            if (!o.activeInHierarchy() || o.isDestroying()) return;
            // A body without an enabled collider (an arrow resting on the
            // ground) still lives in the engine's world, colliding with nothing.
            if (auto* rb = o.getComponent<engine::Rigidbody>(); rb && rb->enabled()) byBody[rb];
            std::vector<engine::Collider*> colliders;
            o.getComponents<engine::Collider>(colliders);
            for (engine::Collider* c : colliders) {
                if (!c->enabled()) continue;
                if (engine::Rigidbody* rb = c->attachedRigidbody(); rb && rb->enabled()) {
                    byBody[rb].push_back(c);
                } else {
                    addStatic(*c, matrix);
                }
            }
        });
        for (auto& [rb, colliders] : byBody) addBody(*rb, colliders, matrix);
    }
    ~BareCopy() {
        for (auto& o : objects_) {
            if (auto* rb = btRigidBody::upcast(o.get())) {
                world_.removeRigidBody(rb);
            } else {
                world_.removeCollisionObject(o.get());
            }
        }
    }
    void step() { world_.stepSimulation(engine::Time::kFixedStep, 0, engine::Time::kFixedStep); }
    size_t objectCount() const { return objects_.size(); }

  private:
    static btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
    static btQuaternion bt(engine::Quat q) { return {q.x, q.y, q.z, q.w}; }

    btCollisionShape* shapeOf(const engine::Collider& c) {
        const engine::ColliderShape s = c.shape();
        const Vec3 scale = glm::abs(c.transform().lossyScale());
        std::unique_ptr<btCollisionShape> shape;
        switch (s.kind) {
            case engine::ColliderShape::Kind::Box:
                shape = std::make_unique<btBoxShape>(bt(s.size * scale * 0.5f));
                break;
            case engine::ColliderShape::Kind::Sphere:
                shape = std::make_unique<btSphereShape>(s.radius * std::max({scale.x, scale.y, scale.z}));
                break;
            case engine::ColliderShape::Kind::Capsule: {
                const float r =
                    s.radius * std::max(scale[(s.direction + 1) % 3], scale[(s.direction + 2) % 3]);
                const float h = std::max(0.0f, s.height * scale[s.direction] - 2 * r);
                if (s.direction == 0) shape = std::make_unique<btCapsuleShapeX>(r, h);
                if (s.direction == 1) shape = std::make_unique<btCapsuleShape>(r, h);
                if (s.direction == 2) shape = std::make_unique<btCapsuleShapeZ>(r, h);
                break;
            }
        }
        shapes_.push_back(std::move(shape));
        return shapes_.back().get();
    }
    static btTransform worldPose(const engine::Collider& c) {
        const engine::Transform& t = c.transform();
        return btTransform(bt(t.rotation()), bt(c.worldCenter()));
    }

    void addStatic(const engine::Collider& c, const engine::LayerMatrix& matrix) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapeOf(c));
        o->setWorldTransform(worldPose(c));
        if (c.isTrigger())
            o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        const int layer = c.gameObject().layer();
        world_.addCollisionObject(o.get(), 1 << layer, static_cast<int>(matrix.mask(layer)));
        objects_.push_back(std::move(o));
    }

    void addBody(engine::Rigidbody& rb, const std::vector<engine::Collider*>& colliders,
                 const engine::LayerMatrix& matrix) {
        const engine::Transform& t = rb.transform();
        const btTransform bodyPose(bt(t.rotation()), bt(t.position()));
        btCollisionShape* shape = nullptr;
        if (colliders.empty()) {
            shapes_.push_back(std::make_unique<btSphereShape>(0.01f));
            shape = shapes_.back().get();
        } else if (colliders.size() == 1 && glm::length(colliders[0]->center()) == 0) {
            shape = shapeOf(*colliders[0]);
        } else {
            auto compound = std::make_unique<btCompoundShape>();
            for (const engine::Collider* c : colliders) {
                compound->addChildShape(bodyPose.inverse() * worldPose(*c), shapeOf(*c));
            }
            shapes_.push_back(std::move(compound));
            shape = shapes_.back().get();
        }
        const bool kinematic = rb.isKinematic();
        const float mass = kinematic ? 0 : rb.mass();
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = bodyPose;
        info.m_linearDamping = 0;
        auto body = std::make_unique<btRigidBody>(info);
        if (kinematic) {
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setActivationState(DISABLE_DEACTIVATION);
        } else {
            body->setLinearVelocity(bt(rb.velocity()));
            body->setAngularVelocity(bt(rb.angularVelocity()));
            if (!rb.useGravity()) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            if (rb.freezeRotation()) body->setAngularFactor(0);
            if (rb.isSleeping()) body->setActivationState(ISLAND_SLEEPING);
        }
        if (rb.continuous()) {
            const float thin = 0.025f;
            body->setCcdMotionThreshold(thin);
            body->setCcdSweptSphereRadius(thin);
        }
        const int layer =
            colliders.empty() ? rb.gameObject().layer() : colliders.front()->gameObject().layer();
        world_.addRigidBody(body.get(), 1 << layer,
                            colliders.empty() ? 0 : static_cast<int>(matrix.mask(layer)));
        objects_.push_back(std::move(body));
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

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
    double enginePhysicsMs = 0, barePhysicsMs = 0;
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
        std::vector<double> frameMs;
        frameMs.reserve(kMeasuredFrames);
        int maxArrows = 0;
        int maxInUse = 0;
        long allocations = 0;
        double bareSeconds = 0;
        long stepsAtCopy = 0;
        const long objectsBefore = static_cast<long>(stage.engine().world().objectCount());
        auto copy = std::make_unique<BareCopy>(stage.engine());
        size_t bodies = copy->objectCount();
        const auto runBare = [&] {
            // The bare world runs as many steps from its copy as the engine just did.
            const long steps = stage.stepClock().steps() - stepsAtCopy;
            const auto start = Clock::now();
            for (long s = 0; s < steps; ++s) copy->step();
            bareSeconds += seconds(Clock::now() - start);
            stepsAtCopy = stage.stepClock().steps();
        };
        for (int i = 0; i < kMeasuredFrames; ++i) {
            g_allocations = 0;
            g_counting = true;
            const auto start = Clock::now();
            stage.frame();
            frameMs.push_back(seconds(Clock::now() - start) * 1000);
            g_counting = false;
            allocations += g_allocations;

            if (i % 3 == 0) {  // counting walks every object, so not every frame
                maxArrows = std::max(maxArrows, stage.arrowsInFlight());
                maxInUse = std::max(maxInUse, stage.arrowsInUse());
            }
            if (stage.stepClock().steps() - stepsAtCopy >= kStepsPerCopy) {
                runBare();
                copy = std::make_unique<BareCopy>(stage.engine());
                bodies = std::max(bodies, copy->objectCount());
            }
        }
        runBare();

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
                     stage.stepClock().totalSeconds() * 1000,
                     bareSeconds * 1000,
                     true};
        state.counters["frame_median_ms"] = g_figures.medianMs;
        state.counters["frame_p99_ms"] = g_figures.p99Ms;
        state.counters["allocs_per_frame"] = g_figures.allocsPerFrame;
        state.counters["max_arrows"] = g_figures.maxArrows;
        state.counters["physics_engine_ms"] = g_figures.enginePhysicsMs;
        state.counters["physics_bare_ms"] = g_figures.barePhysicsMs;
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
        std::printf("stress stage, %d frames after %d of warm-up, up to %d collision objects:\n",
                    kMeasuredFrames, kWarmupFrames, f.bodies);
        std::printf("  frame cost median     %7.3f ms   (target: under 16.7 ms)\n", f.medianMs);
        std::printf("  frame cost p99        %7.3f ms   (target: under 16.7 ms)\n", f.p99Ms);
        std::printf("  physics engine / bare Bullet %5.2fx (target: 1.30x or less; %.1f ms / %.1f ms)\n",
                    ratio, f.enginePhysicsMs, f.barePhysicsMs);
        std::printf("  heap allocations      %7.2f per frame (target: 0); scene objects %ld -> %ld\n",
                    f.allocsPerFrame, f.objectsBefore, f.objectsAfter);
        std::printf("  arrows in flight max  %7d      (target: well over 300), %d arrow objects in use\n",
                    f.maxArrows, f.maxArrowsInUse);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (!g_bulletCounted) return 1;
    if (g_sites.on) {
        void* warm[2];
        ::backtrace(warm, 2);  // loads the unwinder before counting starts
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    g_sites.print();
    benchmark::Shutdown();
    return 0;
}
