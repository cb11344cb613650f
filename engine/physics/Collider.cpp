/*
 * Ties a collider component's life to the physics world: enabling joins it, disabling leaves it,
 * and changes in between are reported through shapeChanged. world_ stays set after disabling, so
 * the destructor can still make the world forget a collider that is no longer simulated.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/physics/ColliderProxy.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Collider::~Collider() {
    if (world_) world_->forgetCollider(*this);
}

void Collider::reflect(TypeBuilder<Collider>& t) {
    t.field("isTrigger", &Collider::isTrigger_).field("center", &Collider::center_);
}

void Collider::onEnable() {
    world_ = &engine().service<PhysicsWorld>();
    simulated_ = true;
    world_->addCollider(*this);
}

void Collider::onDisable() {
    simulated_ = false;
    if (world_) world_->removeCollider(*this);
}

void Collider::shapeChanged() {
    // While disabled, a change is only stored in the fields.
    if (world_ && simulated_) world_->colliderChanged(*this);
}

void Collider::setTrigger(bool on) {
    if (on == isTrigger_) return;
    isTrigger_ = on;
    shapeChanged();
}

void Collider::setCenter(Vec3 c) {
    center_ = c;
    shapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    return proxy_ && proxy_->body() ? proxy_->body()->rigidbody() : nullptr;
}

Vec3 Collider::worldCenter() const { return transform().transformPoint(center_); }

}  // namespace engine
