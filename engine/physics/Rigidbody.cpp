/*
 * Stores a body's settings and collects what game code asks of it between steps. Setters of
 * lasting settings write the field and notify the world at once while the body is enabled.
 * Velocity sets, moves, forces and wake-ups only fill request fields and raise requestsPending_,
 * the shared flag saying that something waits for the next step. The world pointer is taken on
 * enable and kept through disable, so the destructor can still have the world forget the body.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// Keeps the division in addForce finite: an impulse of 1 on the lightest body changes its velocity
// by 10000.
constexpr float kMinMass = 1e-4f;
}

Rigidbody::~Rigidbody() {
    // Null when the component was never enabled, so no world has heard of it.
    if (world_) world_->forgetBody(*this);
}

void Rigidbody::reflect(TypeBuilder<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass_)
        .field("useGravity", &Rigidbody::useGravity_)
        .field("drag", &Rigidbody::drag_)
        .field("angularDrag", &Rigidbody::angularDrag_)
        .field("isKinematic", &Rigidbody::isKinematic_)
        .field("continuous", &Rigidbody::continuous_)
        .field("freezeRotation", &Rigidbody::freezeRotation_)
        .field("friction", &Rigidbody::friction_)
        .field("velocity", &Rigidbody::velocity_)
        .field("angularVelocity", &Rigidbody::angularVelocity_)
        .property("isSleeping", &Rigidbody::isSleeping);
}
QUIVER_REGISTER_COMPONENT(Rigidbody)

void Rigidbody::onEnable() {
    world_ = &engine().service<PhysicsWorld>();
    simulated_ = true;
    // Reflection binds the field itself, so a mass from data has not been through setMass.
    mass_ = std::max(mass_, kMinMass);
    // A body that comes back (a pooled object) starts from the values it holds now.
    velocitySet_ = angularVelocitySet_ = requestsPending_ = true;
    world_->addBody(*this);
}

void Rigidbody::onDisable() {
    simulated_ = false;
    if (world_) world_->removeBody(*this);
}

void Rigidbody::requestRefresh() {
    // While disabled, a change stays in the field alone.
    if (world_ && simulated_) world_->bodySettingsChanged(*this);
}

void Rigidbody::setMass(float kg) {
    mass_ = std::max(kg, kMinMass);
    requestRefresh();
}

void Rigidbody::setUseGravity(bool on) {
    useGravity_ = on;
    requestRefresh();
}

void Rigidbody::setDrag(float drag) {
    drag_ = std::max(drag, 0.0f);
    requestRefresh();
}

void Rigidbody::setFriction(float friction) {
    friction_ = std::max(friction, 0.0f);
    requestRefresh();
}

void Rigidbody::setAngularDrag(float drag) {
    angularDrag_ = std::max(drag, 0.0f);
    requestRefresh();
}

void Rigidbody::setKinematic(bool on) {
    // Setting the same mode again must not reach the lines below, which would stop a moving body.
    if (on == isKinematic_) return;
    isKinematic_ = on;
    velocity_ = angularVelocity_ = Vec3(0);
    velocitySet_ = angularVelocitySet_ = requestsPending_ = true;
    requestRefresh();
}

void Rigidbody::setContinuous(bool on) {
    continuous_ = on;
    requestRefresh();
}

void Rigidbody::setFreezeRotation(bool on) {
    freezeRotation_ = on;
    requestRefresh();
}

void Rigidbody::setVelocity(Vec3 v) {
    velocity_ = v;
    velocitySet_ = requestsPending_ = true;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    angularVelocity_ = w;
    angularVelocitySet_ = requestsPending_ = true;
}

Vec3 Rigidbody::position() const { return transform().position(); }
Quat Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
    requestsPending_ = true;
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += force;
            break;
        case ForceMode::Acceleration:
            // Scaled by the mass at the time of the call, so it can share one sum with plain
            // forces: 3 on a mass of 2 adds 6.
            pendingForce_ += force * mass_;
            break;
        case ForceMode::Impulse:
            pendingVelocityChange_ += force / mass_;
            break;
        case ForceMode::VelocityChange:
            pendingVelocityChange_ += force;
            break;
    }
}

void Rigidbody::addExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    const Vec3 com = body_ && body_->inWorld() ? toVec3(body_->bt().getWorldTransform().getOrigin())
                                               : transform().position();
    // Measured from the true centre; the upwards modifier below bends the direction but leaves the
    // strength alone.
    const float distance = glm::length(com - centre);
    if (radius > 0 && distance > radius) return;
    // With force 100, radius 5 and distance 2 the falloff is 0.6, giving a push of 60.
    const float falloff = radius > 0 ? 1 - distance / radius : 1;
    const Vec3 away = com - (centre - kUp * upwardsModifier);
    const float len = glm::length(away);
    const Vec3 dir = len > 1e-6f ? away / len : kUp;
    addForce(dir * (force * falloff), mode);
}

void Rigidbody::movePosition(Vec3 position) {
    // A later call before the step replaces the target, whereas forces add up.
    movePosition_ = position;
    hasMovePosition_ = requestsPending_ = true;
}

void Rigidbody::moveRotation(Quat rotation) {
    moveRotation_ = glm::normalize(rotation);
    hasMoveRotation_ = requestsPending_ = true;
}

bool Rigidbody::isSleeping() const {
    // A kinematic body, or one not in the simulation, reports false.
    return body_ && body_->inWorld() && body_->isDynamic() && !body_->bt().isActive();
}

void Rigidbody::wakeUp() { wakeRequested_ = requestsPending_ = true; }

}  // namespace engine
