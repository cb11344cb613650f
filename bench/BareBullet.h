#pragma once
// What the stress benches share to hold the engine's physics against Bullet
// used directly on the same bodies:
//   - `StepClock` and the two `StepMark` services that bracket the physics
//     service in each fixed step, so the time between them is the engine's
//     physics step;
//   - `BareCopy`: every enabled collider, body and joint of an engine world
//     copied into a plain Bullet world (same layer filter, shapes, masses,
//     velocities, damping, friction, sleep thresholds, continuous detection,
//     joints), stepped as often as the engine stepped since the copy, its
//     kinematic bodies moved to the poses the engine's had in each step.
// A bench installs the marks, copies the world every few steps, runs the bare
// copy for as many steps as the engine ran, and compares the two times (the
// time spent delivering reports to the game's handlers is the game's work
// and is read apart, from `PhysicsWorld::reportHandlerSeconds`).
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "bench/support/Timing.h"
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

namespace benchsupport {

class BareCopy;

/// Times the engine's physics steps between the two marks. After each step
/// the current bare copy (if any) records where the game put the kinematic
/// bodies, to move its own the same way.
class StepClock {
  public:
    void begin() { start_ = Clock::now(); }
    void end();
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

/// A service ordered just before (Begin) or after the physics service (whose
/// order is -100): install `StepMark<-101, true>` and `StepMark<-99, false>`.
template <int Order, bool Begin>
class StepMark : public engine::Service {
  public:
    StepMark(engine::Engine&, StepClock& clock) : clock_(clock) {}
    int order() const override { return Order; }
    void physicsStep() override {
        if (Begin) {
            clock_.begin();
        } else {
            clock_.end();
        }
    }

  private:
    StepClock& clock_;
};

/// A copy of every enabled collider, body and joint of an engine world in a
/// plain Bullet world. Its kinematic bodies (animated bones, carriers, moved
/// gimmicks) are moved each step to the poses the engine's had in the same
/// step, as a program driving Bullet directly would move them; dynamic bodies
/// start with the engine's velocities and then follow Bullet alone (the
/// game's forces are the game's work, not the simulation's).
class BareCopy {
  public:
    /// `steps` is the most steps the copy will run (storage for the recorded poses is reserved up front).
    BareCopy(engine::Engine& e, int steps)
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
            std::vector<engine::Joint*> joints;
            o.getComponents<engine::Joint>(joints);
            for (const engine::Joint* j : joints)
                if (j->enabled()) addJoint(*j);
        });
        recorded_.reserve(kinematics_.size() * static_cast<size_t>(steps + 4));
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
    BareCopy(const BareCopy&) = delete;
    BareCopy& operator=(const BareCopy&) = delete;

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
    static btVector3 bt(engine::Vec3 v) { return {v.x, v.y, v.z}; }
    static btQuaternion bt(engine::Quat q) { return {q.x, q.y, q.z, q.w}; }

    /// The engine's drag contract (velocity divided by 1 + drag x step, each
    /// step) as Bullet's damping at the fixed step, as the engine sets it.
    static float dampingFor(float drag) {
        if (drag <= 0) return 0;
        const float dt = engine::Time::kFixedStep;
        return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
    }

    btCollisionShape* shapeOf(const engine::Collider& c) {
        const engine::ColliderShape s = c.shape();
        const engine::Vec3 scale = glm::abs(c.transform().lossyScale());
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
        info.m_linearDamping = dampingFor(rb.drag());
        info.m_angularDamping = dampingFor(rb.angularDrag());
        info.m_friction = rb.friction();
        info.m_linearSleepingThreshold = kSleepLinear;
        info.m_angularSleepingThreshold = kSleepAngular;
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
    static btTransform jointFrame(const btRigidBody* body, engine::Vec3 anchor, engine::Vec3 first,
                                  engine::Vec3 second) {
        const engine::Vec3 third = glm::cross(first, second);
        const btMatrix3x3 basis(first.x, second.x, third.x, first.y, second.y, third.y, first.z, second.z,
                                third.z);
        const btTransform world(basis, bt(anchor));
        return body ? body->getWorldTransform().inverse() * world : world;
    }
    static engine::Vec3 perpendicular(engine::Vec3 axis, engine::Vec3 hint) {
        const engine::Vec3 n = hint - axis * glm::dot(hint, axis);
        return glm::dot(n, n) > 1e-8f ? glm::normalize(n)
                                      : glm::normalize(glm::cross(axis, engine::Vec3(0.3f, 1, 0.1f)));
    }

    void addJoint(const engine::Joint& j) {
        const auto own = bodyOf_.find(j.getComponent<engine::Rigidbody>());
        if (own == bodyOf_.end()) return;
        btRigidBody* a = own->second;
        const auto other = bodyOf_.find(j.connectedBody());
        btRigidBody* b = other == bodyOf_.end() ? nullptr : other->second;
        const engine::Transform& t = j.transform();
        const engine::Vec3 anchor = t.transformPoint(j.anchor());
        const engine::Vec3 axis = glm::normalize(t.transformDirection(j.axis()));
        std::unique_ptr<btTypedConstraint> c;
        if (const auto* cj = dynamic_cast<const engine::CharacterJoint*>(&j)) {
            const engine::Vec3 swing = perpendicular(axis, t.transformDirection(cj->swingAxis()));
            const btTransform fa = jointFrame(a, anchor, axis, swing);
            auto cone =
                b ? std::make_unique<btConeTwistConstraint>(*a, *b, fa, jointFrame(b, anchor, axis, swing))
                  : std::make_unique<btConeTwistConstraint>(*a, fa);
            cone->setLimit(glm::radians(cj->swing1Limit()), glm::radians(cj->swing2Limit()),
                           glm::radians(cj->twistLimit()));
            c = std::move(cone);
        } else {
            const engine::Vec3 normal = perpendicular(axis, t.transformDirection(engine::kUp));
            const btTransform fa = jointFrame(a, anchor, normal, glm::cross(axis, normal));
            c = b ? std::make_unique<btHingeConstraint>(
                        *a, *b, fa, jointFrame(b, anchor, normal, glm::cross(axis, normal)))
                  : std::make_unique<btHingeConstraint>(*a, fa);
        }
        if (std::isfinite(j.breakForce()))
            c->setBreakingImpulseThreshold(std::max(j.breakForce(), 0.0f) * engine::Time::kFixedStep);
        world_.addConstraint(c.get(), true);
        joints_.push_back(std::move(c));
    }

    // The engine's sleep thresholds (engine/physics/PhysicsBody.cpp).
    static constexpr float kSleepLinear = 0.05f;
    static constexpr float kSleepAngular = 0.05f;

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

inline void StepClock::end() {
    total_ += Clock::now() - start_;
    ++steps_;
    if (recorder) recorder->record();
}

}  // namespace benchsupport
