/*
 * Holds a joint's settings and tells the PhysicsWorld when the joint comes, goes or changes. The
 * world is looked up on enable and kept after disable, so the destructor can still make it forget
 * the joint.
 */
#include "engine/physics/Joint.h"

#include "engine/core/Engine.h"
#include "engine/physics/JointProxy.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Joint::~Joint() {
    if (world_) world_->forgetJoint(*this);
}

void Joint::reflect(TypeBuilder<Joint>& t) {
    t.field("anchor", &Joint::anchor_)
        .field("axis", &Joint::axis_)
        .field("connectedBody", &Joint::connectedBody_)
        .field("breakForce", &Joint::breakForce_)
        .field("enablePreprocessing", &Joint::enablePreprocessing_);
}

void Joint::reservePools(std::size_t jointBytes, std::size_t count) {
    BlockPool::reserve(jointBytes, count);
    BlockPool::reserve(sizeof(JointProxy), count);
    reserveLifeTokens(count);
}

void Joint::onEnable() {
    world_ = &engine().service<PhysicsWorld>();
    simulated_ = true;
    // Loaded fields bypass setAxis(), so a zero axis is caught here too. The limit is on squared
    // length: anything shorter than 1e-6 counts as zero.
    if (glm::dot(axis_, axis_) < 1e-12f) {
        engine().log().warning("joint on " + gameObject().name() + ": field axis is zero; using (1, 0, 0)");
        axis_ = kRight;
    }
    world_->addJoint(*this);
}

void Joint::onDisable() {
    simulated_ = false;
    if (world_) world_->removeJoint(*this);
}

// A disabled joint only stores its new values; onEnable() adds it to the world again.
void Joint::settingsChanged() {
    if (world_ && simulated_) world_->jointChanged(*this);
}

void Joint::setAnchor(Vec3 local) {
    anchor_ = local;
    settingsChanged();
}

void Joint::setAxis(Vec3 local) {
    if (glm::dot(local, local) < 1e-12f) {
        engine().log().warning("joint on " + gameObject().name() + ": a zero axis was refused");
        return;
    }
    axis_ = local;
    settingsChanged();
}

void Joint::setConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    settingsChanged();
}

void Joint::setBreakForce(float newtons) {
    breakForce_ = newtons;
    // Before the joint is built there is no proxy, and the value just waits in breakForce_.
    if (proxy_) proxy_->applyBreakForce();
}

}  // namespace engine
