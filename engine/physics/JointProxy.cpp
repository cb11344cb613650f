/*
 * Turns a joint component's anchor and axes into a Bullet constraint between a body and either a
 * second body or the world. build() stores the bodies and their frameVersion values, and
 * outOfDate() compares against them later. Membership in the dynamics world is tracked apart from
 * the constraint's existence, so refreshSimulated() can take a built constraint out and put it
 * back.
 */
#include "engine/physics/JointProxy.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsBody.h"

namespace engine {

namespace {

// Removes the part of the hint that lies along the unit axis. A hint parallel to the axis leaves
// nothing to normalize, so a world axis replaces it: axis (1,0,0) with hint (2,0,0) gives n = 0,
// and since |x| is not below 0.9, kUp is projected instead.
Vec3 perpendicular(Vec3 axis, Vec3 hint) {
    Vec3 n = hint - axis * glm::dot(hint, axis);
    if (glm::dot(n, n) < 1e-8f) {
        const Vec3 other = std::abs(axis.x) < 0.9f ? kRight : kUp;
        n = other - axis * glm::dot(other, axis);
    }
    return glm::normalize(n);
}

}  // namespace

JointProxy::JointProxy(Joint& joint, BulletWorld& world) : joint_(&joint), world_(world) {}

JointProxy::~JointProxy() { teardown(); }

bool JointProxy::outOfDate(PhysicsBody* a, PhysicsBody* b) const {
    if (!isBuilt()) return true;
    if (a != a_ || b != b_) return true;
    // Reading a_ needs no null test here: build() sets it whenever a constraint exists, and
    // isBuilt() was checked first.
    return a_->frameVersion != frameA_ || (b_ && b_->frameVersion != frameB_);
}

void JointProxy::build(PhysicsBody& a, PhysicsBody* b) {
    teardown();
    needsBuild = false;
    const Joint& j = *joint_;
    const Transform& t = j.transform();
    // The anchor and axes in world space, then in each body's simulation frame.
    const Vec3 anchorWorld = t.transformPoint(j.anchor());
    const Vec3 axisWorld = glm::normalize(t.transformDirection(j.axis()));
    const Vec3 normalWorld = perpendicular(axisWorld, t.transformDirection(j.normalAxis()));
    const btTransform toA = a.bt().getWorldTransform().inverse();
    // With no second body the B side stays in world space.
    const btTransform toB = b ? b->bt().getWorldTransform().inverse() : btTransform::getIdentity();
    JointFrame f;
    f.anchorA = toVec3(toA * toBt(anchorWorld));
    f.axisA = toVec3(toA.getBasis() * toBt(axisWorld));
    f.normalA = toVec3(toA.getBasis() * toBt(normalWorld));
    f.anchorB = toVec3(toB * toBt(anchorWorld));
    f.axisB = toVec3(toB.getBasis() * toBt(axisWorld));
    f.normalB = toVec3(toB.getBasis() * toBt(normalWorld));
    constraint_.reset(j.createConstraint(a.bt(), b ? &b->bt() : nullptr, f));
    // On failure a_ and b_ stay null and outOfDate() keeps returning true, although needsBuild is
    // already cleared.
    if (!constraint_) return;
    a_ = &a;
    b_ = b;
    frameA_ = a.frameVersion;
    frameB_ = b ? b->frameVersion : 0;
    constraint_->setJointFeedback(&feedback_);
    constraint_->enableFeedback(true);
    applyBreakForce();
    refreshSimulated();
}

void JointProxy::teardown() {
    if (!constraint_) return;
    // Bullet keeps a raw pointer to the constraint, so it must leave the world before it is
    // destroyed.
    if (inWorld_) world_.dynamics().removeConstraint(constraint_.get());
    inWorld_ = false;
    constraint_.reset();
    a_ = b_ = nullptr;
}

void JointProxy::refreshSimulated() {
    const bool wanted = constraint_ && (a_->isDynamic() || (b_ && b_->isDynamic()));
    if (wanted == inWorld_) return;
    if (wanted) {
        world_.dynamics().addConstraint(constraint_.get(), true);  // linked bodies do not collide
    } else {
        world_.dynamics().removeConstraint(constraint_.get());
    }
    inWorld_ = wanted;
}

void JointProxy::applyBreakForce() {
    if (!constraint_ || !joint_) return;
    const float f = joint_->breakForce();
    // Bullet compares each constraint row's impulse of a step with this threshold.
    constraint_->setBreakingImpulseThreshold(std::isfinite(f) ? std::max(f, 0.0f) * Time::kFixedStep
                                                              : SIMD_INFINITY);
}

bool JointProxy::brokeInLastStep(float& force) const {
    // Out of the simulation (both bodies kinematic) it takes no load, so it cannot break.
    if (!inWorld_ || constraint_->isEnabled()) return false;
    // The feedback holds the linear force, so a break caused by an angular row can show a small
    // load. The result is therefore raised to the break force, with an infinite one capped at
    // 1e30.
    const float load = feedback_.m_appliedForceBodyA.length();
    force = std::max(load, joint_ ? std::min(joint_->breakForce(), 1e30f) : 0.0f);
    return true;
}

}  // namespace engine
