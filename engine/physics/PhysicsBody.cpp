/*
 * Keeps a btRigidBody in step with a Rigidbody component and the colliders attached to it.
 * attach() and detach() edit the wanted list and raise needsRebuild; rebuild() then turns that
 * list into shape, mass, flags and pose, and enters the world. Queued requests go into Bullet
 * through applyRequests(), and writeBack() and readVelocities() bring the results back to the
 * component. Conversions between object pose and simulation pose go through offset_, so it must be
 * current before a pose is computed. shapeUsers_ and the proxies' shapeUser pointers record whose
 * shapes the body still holds, even after a part was detached.
 */
#include "engine/physics/PhysicsBody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/ColliderProxy.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

constexpr float kSleepLinear = 0.05f;   // m/s below which a body may fall asleep
constexpr float kSleepAngular = 0.05f;  // rad/s
constexpr float kSamePose = 1e-5f;

/// Bullet scales velocity by (1 − damping)^dt each step; the drag contract is
/// division by (1 + drag × dt), so solve for the damping that matches at our step.
float dampingFor(float drag) {
    if (drag <= 0) return 0;
    const float dt = Time::kFixedStep;
    // Drag 2 with dt = 0.02 keeps 1 / 1.04 = 0.9615 of the speed per step. Raised to 1 / dt = 50
    // that is about 0.141, so the damping is about 0.859, and Bullet's (1 − 0.859)^0.02 gives
    // 0.9615 back.
    const float perStep = 1.0f / (1.0f + drag * dt);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

bool samePose(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > kSamePose * kSamePose) return false;
    const btQuaternion qa = a.getRotation();
    // q and −q are the same rotation, hence the inner abs. 1 − |dot| is about angle² / 8, so the
    // tolerance lets through roughly 0.009 rad, half a degree.
    return std::abs(std::abs(qa.dot(b.getRotation())) - 1) < kSamePose;
}

}  // namespace

PhysicsBody::PhysicsBody(Rigidbody& rb, BulletWorld& world) : rb_(&rb), world_(world) {
    // There is no motion state: poses are set on the body directly and read back by writeBack().
    // Mass and shape are provisional until rebuild().
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &world.placeholderShape());
    body_ = std::make_unique<btRigidBody>(info);
}

PhysicsBody::~PhysicsBody() {
    if (inWorld_) world_.dynamics().removeRigidBody(body_.get());
    releaseShapeUsers();
}

// Reads Bullet's flags, which applyMassAndFlags() sets, so a change of the component's
// isKinematic_ shows here after the next rebuild.
bool PhysicsBody::isDynamic() const { return !body_->isStaticOrKinematicObject(); }

// A part is listed in one body at a time, so attaching it here first takes it from its previous
// body. Attaching it again to the same body keeps its place but still asks for a rebuild.
void PhysicsBody::attach(ColliderProxy& part) {
    if (part.partsListedIn != this) {
        if (part.partsListedIn) part.partsListedIn->detach(part);
        closePartHoles();  // a part that leaves and comes back must not grow the list
        part.partSlot = parts_.size();
        parts_.push_back(&part);
        part.partsListedIn = this;
    }
    needsRebuild = true;
}

void PhysicsBody::detach(ColliderProxy& part) {
    if (part.partsListedIn == this) {
        // A hole, closed before the list is next read: the parts keep their
        // order, and detaching every part of a large body (unloading it) stays linear.
        parts_[part.partSlot] = nullptr;
        ++partHoles_;
        part.partsListedIn = nullptr;
    }
    // The child stays in the shape until the rebuild.
    if (const size_t i = builtIndexOf(part); i != kNotBuilt) built_[i] = nullptr;
    needsRebuild = true;
}

void PhysicsBody::closePartHoles() {
    if (partHoles_ == 0) return;
    std::erase(parts_, nullptr);
    // detach() indexes the list by partSlot, so the slots must follow the shift: in [A, null, C],
    // C goes from slot 2 to 1.
    for (size_t i = 0; i < parts_.size(); ++i) parts_[i]->partSlot = i;
    partHoles_ = 0;
}

size_t PhysicsBody::builtIndexOf(const ColliderProxy& part) const {
    // builtSlot may be left over from an earlier build or another body, so it counts only if the
    // entry there really is this part.
    const size_t i = part.builtSlot;
    return i < built_.size() && built_[i] == &part ? i : kNotBuilt;
}

// The binary search on serial keeps the list sorted and also finds an existing entry, so adding a
// trigger twice has no effect.
void PhysicsBody::addRider(ColliderProxy& trigger) {
    const auto at = std::lower_bound(riders_.begin(), riders_.end(), trigger.serial,
                                     [](const ColliderProxy* p, std::uint64_t s) { return p->serial < s; });
    if (at == riders_.end() || *at != &trigger) riders_.insert(at, &trigger);
}

void PhysicsBody::removeRider(ColliderProxy& trigger) { std::erase(riders_, &trigger); }

Collider* PhysicsBody::builtColliderAt(int childIndex) const {
    const size_t i = childIndex < 0 ? 0 : static_cast<size_t>(childIndex);
    if (i >= built_.size() || !built_[i]) return nullptr;
    return built_[i]->collider();
}

void PhysicsBody::dropShapeOf(const ColliderProxy& part) {
    // Searches shapeUsers_ and not built_: detach() nulls the built_ entry while the shape is
    // still in use.
    if (std::find(shapeUsers_.begin(), shapeUsers_.end(), &part) == shapeUsers_.end()) return;
    const bool wasIn = inWorld_;
    // The body leaves the world before its shape is swapped, because the broadphase entry and
    // contact pairs were made with the old one.
    if (wasIn) world_.dynamics().removeRigidBody(body_.get());
    inWorld_ = false;
    clearCompound();
    body_->setCollisionShape(&world_.placeholderShape());
    sweeps_ = false;  // no parts until the rebuild
    built_.clear();
    builtLocals_.clear();
    releaseShapeUsers();
    needsRebuild = true;
    // With built_ empty, enterWorld() passes mask 0: the body goes on moving but touches nothing
    // until the rebuild.
    if (wasIn) enterWorld();
}

void PhysicsBody::releaseShapeUsers() {
    for (ColliderProxy* p : shapeUsers_) {
        // Another body may have claimed the part since, and its claim must survive.
        if (p->shapeUser == this) p->shapeUser = nullptr;
    }
    shapeUsers_.clear();
}

void PhysicsBody::clearCompound() {
    if (!compound_) return;
    // Removing from the end leaves the indices of the remaining children unchanged.
    while (compound_->getNumChildShapes() > 0)
        compound_->removeChildShapeByIndex(compound_->getNumChildShapes() - 1);
}

bool PhysicsBody::partMoved(const ColliderProxy& part) const {
    // On the body's own object a part sits at its centre, which only the shape
    // changes (and the scale, checked with the shape).
    if (!rb_ || !part.collider() || &part.collider()->transform() == &rb_->transform()) return false;
    const size_t i = builtIndexOf(part);
    if (i == kNotBuilt) return false;
    const btTransform local = poseFromTransform().inverse() * part.poseFromTransform();
    // For a single part, poseFromTransform() already contains its offset, so an unmoved part comes
    // out as identity. Built 2 m from the object and now 3 m away along the same line, it comes
    // out 1 m off.
    const btTransform& expected = built_.size() == 1 ? btTransform::getIdentity() : builtLocals_[i];
    return !samePose(local, expected);
}

void PhysicsBody::partResized() {
    // A compound caches its bounds and does not notice that a child changed size.
    if (compound_ && body_->getCollisionShape() == compound_.get()) compound_->recalculateLocalAabb();
    applyMassAndFlags();
    if (inWorld_) world_.dynamics().updateSingleAabb(body_.get());
}

void PhysicsBody::rebuild() {
    needsRebuild = false;
    if (!rb_) return;
    if (inWorld_) world_.dynamics().removeRigidBody(body_.get());
    inWorld_ = false;
    const Transform& t = rb_->transform();
    const btTransform objectPose = toBt(t.position(), t.rotation());
    // The shape comes first: it fills built_, which the mass and sweep setup read, and sets
    // offset_, which the pose below needs.
    rebuildShape(objectPose);
    applyMassAndFlags();
    const btTransform pose = objectPose * offset_;
    body_->setWorldTransform(pose);
    // Matching interpolation pose and world pose keeps Bullet from deriving a velocity from this
    // jump, and lastWritten_ keeps writeBack() from writing an unchanged pose.
    body_->setInterpolationWorldTransform(pose);
    lastWritten_ = pose;
    // enterWorld() takes its collision group and mask from this value, so it must be set first.
    layer = contactLayer();
    if (rb_->simulated_) enterWorld();
}

void PhysicsBody::rebuildShape(const btTransform& objectPose) {
    built_.clear();
    builtLocals_.clear();
    releaseShapeUsers();
    closePartHoles();
    for (ColliderProxy* p : parts_) {
        if (p->collider()) {
            p->builtSlot = built_.size();
            built_.push_back(p);
            shapeUsers_.push_back(p);
            p->shapeUser = this;
        }
    }
    const btTransform toLocal = objectPose.inverse();
    btTransform offset = btTransform::getIdentity();
    clearCompound();
    if (built_.size() == 1) {
        // The part's place on the object moves into the offset: with no rotation, an object at x =
        // 10 and a part at x = 12 give an offset of 2.
        offset = toLocal * built_[0]->poseFromTransform();
        builtLocals_.push_back(btTransform::getIdentity());
        body_->setCollisionShape(&built_[0]->shape());
    } else if (built_.empty()) {
        body_->setCollisionShape(&world_.placeholderShape());
    } else {
        // No child tree: small compounds are faster without one, and rebuilding
        // them then allocates nothing.
        if (!compound_) compound_ = std::make_unique<btCompoundShape>(false, static_cast<int>(built_.size()));
        for (ColliderProxy* p : built_) {
            const btTransform local = toLocal * p->poseFromTransform();
            compound_->addChildShape(local, &p->shape());
            builtLocals_.push_back(local);
        }
        body_->setCollisionShape(compound_.get());
    }
    // Joint frames are stored relative to the simulation frame, so they go stale when it shifts. A
    // rebuild that leaves it in place spares the joints.
    if (!samePose(offset, offset_)) ++frameVersion;
    offset_ = offset;
}

void PhysicsBody::applyMassAndFlags() {
    const Rigidbody& rb = *rb_;
    // Taken before setMassProps(), which marks a body of zero mass as static. Writing cf back
    // further down leaves a kinematic body with the kinematic flag alone.
    int cf = body_->getCollisionFlags() &
             ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb.isKinematic_) {
        body_->setMassProps(0, btVector3(0, 0, 0));
        cf |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body_->forceActivationState(DISABLE_DEACTIVATION);
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        if (built_.empty()) {
            inertia = btVector3(0.1f, 0.1f, 0.1f) * rb.mass_;  // a solid ball of radius 0.5
        } else {
            body_->getCollisionShape()->calculateLocalInertia(rb.mass_, inertia);
        }
        body_->setMassProps(rb.mass_, inertia);
        // Bullet ignores an ordinary state change while deactivation is disabled, so a body that
        // was kinematic has to be forced out of that state before activate() can work.
        if (body_->getActivationState() == DISABLE_DEACTIVATION) body_->forceActivationState(ACTIVE_TAG);
        body_->activate(true);
    }
    body_->setCollisionFlags(cf);
    body_->updateInertiaTensor();
    body_->setDamping(dampingFor(rb.drag_), dampingFor(rb.angularDrag_));
    body_->setAngularFactor(rb.freezeRotation_ ? 0.0f : 1.0f);
    body_->setFriction(rb.friction_);
    body_->setSleepingThresholds(kSleepLinear, kSleepAngular);
    int flags = body_->getFlags();
    if (rb.useGravity_) {
        flags &= ~BT_DISABLE_WORLD_GRAVITY;
        body_->setGravity(world_.dynamics().getGravity());
    } else {
        // Without this flag, addRigidBody() would give the body the world's gravity again when it
        // enters.
        flags |= BT_DISABLE_WORLD_GRAVITY;
        body_->setGravity(btVector3(0, 0, 0));
    }
    body_->setFlags(flags);

    // Fast bodies are swept by ContinuousMotion with their real shape; Bullet's own
    // sweep (a sphere at the centre) would let the tip of a long arrow through.
    sweepThreshold_ = 0;
    sweeps_ = rb.continuous_ && !built_.empty() && isDynamic();
    if (rb.continuous_ && !built_.empty()) {
        btVector3 lo, hi;
        body_->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        // Bounds of 0.04 × 0.04 × 0.8 m give a threshold of 0.02 m.
        sweepThreshold_ = std::min({half.x(), half.y(), half.z()});
    }
}

// built_ keeps the order of attachment and holds null for detached parts, so this picks the first
// collider still attached. A body without one uses its own object's layer, or 0 once the component
// is gone.
int PhysicsBody::contactLayer() const {
    for (const ColliderProxy* p : built_) {
        if (p && p->collider()) return p->collider()->gameObject().layer();
    }
    return rb_ ? rb_->gameObject().layer() : 0;
}

unsigned PhysicsBody::queryLayers() const {
    unsigned bits = 0;
    for (const ColliderProxy* p : built_) {
        // Contacts use one layer for the whole body, but the tag carries the layers of all its
        // parts: parts on layers 1 and 3 give 0b1010.
        if (p && p->collider()) bits |= 1u << p->collider()->gameObject().layer();
    }
    return bits;
}

void PhysicsBody::enterWorld() {
    if (inWorld_ || !rb_) return;
    // isDynamic() depends on flags set by applyMassAndFlags(), so a rebuild has to finish that
    // step before entering.
    const int flags = ObjectFlags::kHasBody | (isDynamic() ? ObjectFlags::kDynamic : 0);
    BulletWorld::tag(*body_, ObjectKind::Body, this, flags, queryLayers());
    const int mask = built_.empty() ? 0 : world_.maskOf(layer);
    world_.dynamics().addRigidBody(body_.get(), world_.groupOf(layer), mask);
    inWorld_ = true;
}

void PhysicsBody::leaveWorld() {
    if (!inWorld_) return;
    world_.dynamics().removeRigidBody(body_.get());
    inWorld_ = false;
    // Makes joints built on this body report themselves out of date.
    ++frameVersion;
}

// Bullet takes group and mask when a body is added, so a new layer needs a removal and a fresh
// entry. frameVersion stays the same because the simulation frame did not move.
void PhysicsBody::refreshFilter() {
    if (!inWorld_ || !rb_) return;
    world_.dynamics().removeRigidBody(body_.get());
    inWorld_ = false;
    layer = contactLayer();
    enterWorld();
}

btTransform PhysicsBody::poseFromTransform() const {
    const Transform& t = rb_->transform();
    return toBt(t.position(), t.rotation()) * offset_;
}

void PhysicsBody::teleportToTransform() {
    const btTransform pose = poseFromTransform();
    body_->setWorldTransform(pose);
    body_->setInterpolationWorldTransform(pose);
    lastWritten_ = pose;
    if (!inWorld_) return;
    world_.refreshBoundsBeforeStep(*body_);
    if (isDynamic()) body_->activate(true);
}

// Needs a live component. For a kinematic body, queued velocities and forces are discarded, while
// moves still apply.
bool PhysicsBody::applyRequests() {
    Rigidbody& rb = *rb_;
    if (!rb.requestsPending_) return false;
    rb.requestsPending_ = false;
    const bool dynamic = isDynamic();
    bool wake = rb.wakeRequested_;
    bool moved = false;
    if (rb.velocitySet_) {
        if (dynamic) body_->setLinearVelocity(toBt(rb.velocity_));
        wake = true;
    }
    if (rb.angularVelocitySet_) {
        // Bullet does not apply the angular factor to a velocity set directly; without the product
        // a body with frozen rotation would spin.
        if (dynamic) body_->setAngularVelocity(toBt(rb.angularVelocity_) * body_->getAngularFactor());
        wake = true;
    }
    if (rb.hasMovePosition_ || rb.hasMoveRotation_) {
        // The object's present pose, with the offset taken out, supplies whichever of position and
        // rotation was not requested.
        const btTransform object = body_->getWorldTransform() * offset_.inverse();
        const Vec3 p = rb.hasMovePosition_ ? rb.movePosition_ : toVec3(object.getOrigin());
        const Quat q = rb.hasMoveRotation_ ? rb.moveRotation_ : toQuat(object.getRotation());
        const btTransform target = toBt(p, q) * offset_;
        body_->setWorldTransform(target);
        // A kinematic body keeps its old interpolation pose, so the step gives it
        // the velocity that carries it to the target; a dynamic one is placed.
        if (dynamic) body_->setInterpolationWorldTransform(target);
        moved = true;
        wake = true;
    }
    if (dynamic && rb.pendingForce_ != Vec3(0)) {
        body_->applyCentralForce(toBt(rb.pendingForce_));
        wake = true;
    }
    if (dynamic && rb.pendingVelocityChange_ != Vec3(0)) {
        // Runs after the velocity set above, so both add up: a set of 3 and a change of 2 along
        // one axis give 5.
        body_->setLinearVelocity(body_->getLinearVelocity() +
                                 toBt(rb.pendingVelocityChange_) * body_->getLinearFactor());
        wake = true;
    }
    if (wake && dynamic) body_->activate(true);
    rb.velocitySet_ = rb.angularVelocitySet_ = rb.wakeRequested_ = false;
    rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
    rb.pendingForce_ = rb.pendingVelocityChange_ = Vec3(0);
    return moved;
}

void PhysicsBody::refreshBounds() {
    if (inWorld_) world_.refreshBoundsBeforeStep(*body_);
}

void PhysicsBody::recordPreStep() {
    prevPose = body_->getWorldTransform();
    // The order matters: the old start velocity moves on before the new one replaces it. With
    // start velocities 0, 5 and 9, the third call leaves approachVelocity at 5. A second call
    // within a step would lose that value.
    approachVelocity = stepVelocity_;
    stepVelocity_ = toVec3(body_->getLinearVelocity());
}

bool PhysicsBody::writeBack() {
    if (!inWorld_ || !rb_) return false;
    const btTransform& pose = body_->getWorldTransform();
    // The exact comparison leaves the transform of a resting body untouched, so its version does
    // not advance.
    if (pose == lastWritten_) return false;
    lastWritten_ = pose;
    const btTransform object = pose * offset_.inverse();
    rb_->transform().setPositionAndRotation(toVec3(object.getOrigin()), toQuat(object.getRotation()));
    return true;
}

void PhysicsBody::readVelocities() {
    if (!rb_ || !inWorld_) return;
    rb_->velocity_ = toVec3(body_->getLinearVelocity());
    rb_->angularVelocity_ = toVec3(body_->getAngularVelocity());
}

// Belongs after writeBack(), which itself changes the transform; called earlier, the stored
// versions would predate that write.
void PhysicsBody::markSynced() {
    if (!rb_) return;
    syncedVersion = rb_->transform().worldVersion();
    for (ColliderProxy* p : built_) {
        if (p && p->collider()) p->syncedVersion = p->collider()->transform().worldVersion();
    }
}

// sweeps_ dates from the last mass and flags update, so world membership and the component are
// checked afresh.
bool PhysicsBody::sweepsTriggers() const { return sweeps_ && inWorld_ && rb_; }

}  // namespace engine
