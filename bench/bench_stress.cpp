// The stress stage (assets/scenes/stress.json): three chained gates (x4, x4,
// x5) turn each five-arrow volley into 400 arrows, 60 walking enemies that do
// not die, six barrels. Played headless with a volley every 0.4 s aimed short
// of the enemies, so the pool reaches its working size:
//   - the simulated frame cost, median and 99th percentile, after warm-up;
//   - the engine's physics steps against the same bodies in a bare Bullet
//     world: every 25 steps the engine's bodies and joints are copied into a
//     fresh Bullet world that is stepped as often, its kinematic bodies moved
//     to the poses the engine's had, and the two times are compared (the time
//     spent delivering reports to the game's handlers is shown apart);
//   - heap allocations per frame in steady play, counted by a replaced global
//     allocator (Bullet's memory comes through it too).
// Figures are printed beside their targets; nothing here fails a build.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Service.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/bow/ArrowControl.h"
#include "game/core/GameTypes.h"
#include "game/core/SaveManager.h"
#include "game/stage/GameManager.h"
#include "tests/support/AllocationCounter.h"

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

class BareCopy;

/// Two services that run right before and right after the physics service in
/// each fixed step, so the time between them is the engine's physics step.
/// After each step the current bare copy records where the animation put the
/// kinematic bodies, to move its own the same way.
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
    BareCopy* recorder = nullptr;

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
    void physicsStep() override;

  private:
    StepClock& clock_;
};

// ---------------------------------------------------------------- the same bodies in bare Bullet

/// A copy of every enabled collider, body and joint of an engine world, built
/// in a plain Bullet world with the same layer filter, masses, velocities and
/// sweeps. Its kinematic bodies (the enemies' animated bones) are moved each
/// step to the poses the engine's had in the same step, as a program driving
/// Bullet directly would move them.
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
        e.world().forEachObject([&](engine::GameObject& o) {
            if (!o.activeInHierarchy() || o.isDestroying()) return;
            if (auto* j = o.getComponent<engine::Joint>(); j && j->enabled()) addJoint(*j);
        });
        recorded_.reserve(kinematics_.size() * (kStepsPerCopy + 4));
    }
    ~BareCopy() {
        for (auto& c : joints_) world_.removeConstraint(c.get());
        for (auto& o : objects_) {
            if (auto* rb = btRigidBody::upcast(o.get())) {
                world_.removeRigidBody(rb);
            } else {
                world_.removeCollisionObject(o.get());
            }
        }
    }
    /// Keeps the poses of the kinematic bodies after an engine step (into reserved storage).
    void record() {
        if (recorded_.size() + kinematics_.size() > recorded_.capacity()) return;
        for (const Kinematic& k : kinematics_) {
            const engine::Rigidbody* rb = k.rb.get();
            recorded_.push_back(
                rb ? btTransform(bt(rb->transform().rotation()), bt(rb->transform().position()))
                   : k.body->getWorldTransform());
        }
    }
    /// Step `index` since the copy: the kinematic bodies move to that step's poses, then Bullet steps.
    void step(long index) {
        const size_t at = static_cast<size_t>(index) * kinematics_.size();
        if (at + kinematics_.size() <= recorded_.size()) {
            for (size_t i = 0; i < kinematics_.size(); ++i)
                kinematics_[i].body->setWorldTransform(recorded_[at + i]);
        }
        world_.stepSimulation(engine::Time::kFixedStep, 0, engine::Time::kFixedStep);
    }
    size_t objectCount() const { return objects_.size(); }
    size_t jointCount() const { return joints_.size(); }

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
        bodyOf_[&rb] = body.get();
        if (kinematic) kinematics_.push_back({engine::Ref<engine::Rigidbody>(&rb), body.get()});
        objects_.push_back(std::move(body));
    }

    /// The joint's frame in a body's space: origin at the anchor, `first` and
    /// `second` as the basis's X and Y (a hinge turns about Z, a cone twists about X).
    static btTransform jointFrame(const btRigidBody* body, Vec3 anchor, Vec3 first, Vec3 second) {
        const Vec3 third = glm::cross(first, second);
        const btMatrix3x3 basis(first.x, second.x, third.x, first.y, second.y, third.y, first.z, second.z,
                                third.z);
        const btTransform world(basis, bt(anchor));
        return body ? body->getWorldTransform().inverse() * world : world;
    }
    static Vec3 perpendicular(Vec3 axis, Vec3 hint) {
        const Vec3 n = hint - axis * glm::dot(hint, axis);
        return glm::dot(n, n) > 1e-8f ? glm::normalize(n)
                                      : glm::normalize(glm::cross(axis, Vec3(0.3f, 1, 0.1f)));
    }

    void addJoint(const engine::Joint& j) {
        const auto own = bodyOf_.find(j.getComponent<engine::Rigidbody>());
        if (own == bodyOf_.end()) return;
        btRigidBody* a = own->second;
        const auto other = bodyOf_.find(j.connectedBody());
        btRigidBody* b = other == bodyOf_.end() ? nullptr : other->second;
        const engine::Transform& t = j.transform();
        const Vec3 anchor = t.transformPoint(j.anchor());
        const Vec3 axis = glm::normalize(t.transformDirection(j.axis()));
        std::unique_ptr<btTypedConstraint> c;
        if (const auto* cj = dynamic_cast<const engine::CharacterJoint*>(&j)) {
            const Vec3 swing = perpendicular(axis, t.transformDirection(cj->swingAxis()));
            const btTransform fa = jointFrame(a, anchor, axis, swing);
            auto cone =
                b ? std::make_unique<btConeTwistConstraint>(*a, *b, fa, jointFrame(b, anchor, axis, swing))
                  : std::make_unique<btConeTwistConstraint>(*a, fa);
            cone->setLimit(glm::radians(cj->swing1Limit()), glm::radians(cj->swing2Limit()),
                           glm::radians(cj->twistLimit()));
            c = std::move(cone);
        } else {
            const Vec3 normal = perpendicular(axis, t.transformDirection(engine::kUp));
            const btTransform fa = jointFrame(a, anchor, normal, glm::cross(axis, normal));
            c = b ? std::make_unique<btHingeConstraint>(
                        *a, *b, fa, jointFrame(b, anchor, normal, glm::cross(axis, normal)))
                  : std::make_unique<btHingeConstraint>(*a, fa);
        }
        if (std::isfinite(j.breakForce()))
            c->setBreakingImpulseThreshold(j.breakForce() * engine::Time::kFixedStep);
        world_.addConstraint(c.get(), true);
        joints_.push_back(std::move(c));
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    std::vector<std::unique_ptr<btTypedConstraint>> joints_;
    std::map<const engine::Rigidbody*, btRigidBody*> bodyOf_;
    struct Kinematic {
        engine::Ref<engine::Rigidbody> rb;
        btRigidBody* body;
    };
    std::vector<Kinematic> kinematics_;
    std::vector<btTransform> recorded_;  // the kinematic bodies' poses, step after step
};

template <int Order, bool Begin>
void StepMark<Order, Begin>::physicsStep() {
    if (Begin) {
        clock_.begin();
        return;
    }
    clock_.end();
    if (clock_.recorder) clock_.recorder->record();
}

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
        auto copy = std::make_unique<BareCopy>(stage.engine());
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
                copy = std::make_unique<BareCopy>(stage.engine());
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
