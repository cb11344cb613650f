/*
 * Turns a collider's fields and scale into a Bullet shape and keeps static and trigger colliders
 * as collision objects in the physics worlds. The role decides what exists there: a static
 * collider has one object, a trigger has one plus a twin in the sweep world, and a part of a body
 * has none. Each role change first leaves the worlds, then switches role and body, then enters
 * again if the role calls for it. Scale is baked into the shape while the centre goes into the
 * pose, so a moved centre needs only syncPose.
 */
#include "engine/physics/ColliderProxy.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/PhysicsBody.h"

namespace engine {

namespace {

constexpr float kMinExtent = 1e-4f;
// A smallest half extent of 0.05 gives a margin of 0.2 * 0.05 = 0.01; from 0.2 upwards the full
// 0.04 applies.
constexpr float kBoxMargin = 0.04f;  // Bullet's default, reduced for thin boxes

float largest(float a, float b) { return std::max(std::abs(a), std::abs(b)); }

std::unique_ptr<btCollisionShape> makeShape(const ColliderShape& s, Vec3 scale) {
    const Vec3 absScale = glm::abs(scale);
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            const Vec3 half = glm::max(glm::abs(s.size) * absScale * 0.5f, Vec3(kMinExtent));
            auto box = std::make_unique<btBoxShape>(toBt(half));
            // Bullet keeps the margin inside the box; a margin thicker than a thin
            // wall would turn it inside out.
            box->setMargin(std::min(kBoxMargin, 0.2f * std::min({half.x, half.y, half.z})));
            return box;
        }
        case ColliderShape::Kind::Sphere: {
            // A sphere cannot be stretched, so the largest axis scale wins: radius 0.5 at scale
            // (1, 2, -3) gives 1.5.
            const float r =
                std::max(std::abs(s.radius) * std::max({absScale.x, absScale.y, absScale.z}), kMinExtent);
            return std::make_unique<btSphereShape>(r);
        }
        case ColliderShape::Kind::Capsule: {
            const int axis = std::clamp(s.direction, 0, 2);
            const float across = axis == 0   ? largest(scale.y, scale.z)
                                 : axis == 1 ? largest(scale.x, scale.z)
                                             : largest(scale.x, scale.y);
            const float r = std::max(std::abs(s.radius) * across, kMinExtent);
            // Bullet wants the length between the caps, not end to end. Along Y with radius 0.5,
            // height 2 and scale (2, 3, 1), r is 1 and the cylinder 2 * 3 - 2 = 4. At scale (3, 1,
            // 1) it would be -1, so it becomes 0 and leaves a sphere.
            const float cylinder = std::max(std::abs(s.height) * absScale[axis] - 2 * r, 0.0f);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
    }
    return nullptr;
}

/// The shape without its centre: moving the centre moves the shape, it does not change it.
ColliderShape geometryOf(const Collider& c) {
    ColliderShape s = c.shape();
    s.center = Vec3(0);
    return s;
}

bool onlyRadiusDiffers(const ColliderShape& a, const ColliderShape& b) {
    // Copying a's radius into b's copy lets the comparison cover every other field.
    ColliderShape same = b;
    same.radius = a.radius;
    return a.kind == ColliderShape::Kind::Sphere && same == a;
}

}  // namespace

ColliderProxy::ColliderProxy(Collider& collider, BulletWorld& world) : collider_(&collider), world_(world) {
    builtShape_ = geometryOf(collider);
    builtScale_ = collider.transform().lossyScale();
    shape_ = makeShape(builtShape_, builtScale_);
    layer_ = collider.gameObject().layer();
}

// The worlds hold raw pointers to the objects, which must be taken out before the members are
// destroyed.
ColliderProxy::~ColliderProxy() { leaveWorlds(); }

bool ColliderProxy::shapeOutOfDate() const {
    return fieldsOutOfDate() || !nearlyEqual(collider_->transform().lossyScale(), builtScale_);
}

bool ColliderProxy::fieldsOutOfDate() const { return !(geometryOf(*collider_) == builtShape_); }

ColliderProxy::ShapeChange ColliderProxy::updateShape() {
    if (!collider_ || !shapeOutOfDate()) return ShapeChange::None;
    const ColliderShape wanted = geometryOf(*collider_);
    const Vec3 scale = collider_->transform().lossyScale();
    const bool resizable = nearlyEqual(scale, builtScale_) && onlyRadiusDiffers(wanted, builtShape_) &&
                           shape_->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    builtShape_ = wanted;
    builtScale_ = scale;
    if (resizable) {
        // A growing blast changes its radius every frame: resize in place.
        const float s = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
        static_cast<btSphereShape&>(*shape_).setUnscaledRadius(
            std::max(std::abs(wanted.radius) * s, kMinExtent));
        // The broadphase boxes do not follow a shape resized in place, so they are recomputed in
        // both worlds.
        if (inWorlds_) {
            world_.dynamics().updateSingleAabb(object_.get());
            if (twin_) world_.sweeps().updateSingleAabb(twin_.get());
        }
        return ShapeChange::Resized;
    }
    // The objects leave before the assignment below destroys the old shape they point to. Both are
    // then given the new one even when they were not in a world, as they are kept for reuse.
    const bool wasIn = inWorlds_;
    leaveWorlds();
    shape_ = makeShape(wanted, scale);
    if (object_) object_->setCollisionShape(shape_.get());
    if (twin_) twin_->setCollisionShape(shape_.get());
    if (wasIn) enterWorlds();
    return ShapeChange::Replaced;
}

void ColliderProxy::setRole(Role role, PhysicsBody* body) {
    // Must run while role_ and body_ still hold the old values, or the old body would keep a stale
    // rider.
    if (role_ == Role::Trigger && body_) body_->removeRider(*this);
    role_ = role;
    body_ = body;
    if (role_ == Role::Trigger && body_) body_->addRider(*this);
}

void ColliderProxy::becomePart(PhysicsBody& body) {
    leaveWorlds();
    setRole(Role::Part, &body);
}

void ColliderProxy::becomeStatic() {
    leaveWorlds();
    setRole(Role::Static, nullptr);
    // Other methods take a set twin_ to mean one in the sweep world, so a static collider must not
    // keep it. It goes only after leaveWorlds has removed it there.
    twin_.reset();
    enterWorlds();
}

void ColliderProxy::becomeTrigger(PhysicsBody* rider) {
    leaveWorlds();
    setRole(Role::Trigger, rider);
    enterWorlds();
}

void ColliderProxy::leave() {
    leaveWorlds();
    setRole(Role::None, nullptr);
}

btTransform ColliderProxy::poseFromTransform() const {
    const Transform& t = collider_->transform();
    return toBt(t.transformPoint(collider_->center()), t.rotation());
}

void ColliderProxy::syncPose() {
    if (!inWorlds_) return;
    const btTransform pose = poseFromTransform();
    object_->setWorldTransform(pose);
    object_->setInterpolationWorldTransform(pose);
    world_.refreshBoundsBeforeStep(*object_);
    if (twin_) {
        twin_->setWorldTransform(pose);
        world_.sweeps().updateSingleAabb(twin_.get());
    }
}

void ColliderProxy::refreshFilter() {
    if (collider_) layer_ = collider_->gameObject().layer();
    // Bullet stores group and mask when an object is added, so a new layer takes effect only by
    // adding it again.
    if (!inWorlds_) return;
    leaveWorlds();
    enterWorlds();
}

int ColliderProxy::flags() const {
    int f = 0;
    if (role_ == Role::Trigger) f |= ObjectFlags::kTrigger;
    if (body_) f |= ObjectFlags::kHasBody;
    return f;
}

void ColliderProxy::enterWorlds() {
    if (inWorlds_ || !collider_ || (role_ != Role::Static && role_ != Role::Trigger)) return;
    layer_ = collider_->gameObject().layer();
    if (!object_) object_ = std::make_unique<btCollisionObject>();
    object_->setCollisionShape(shape_.get());
    const bool trigger = role_ == Role::Trigger;
    int cf = trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    cf |= trigger && body_ ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    object_->setCollisionFlags(cf);
    // Triggers must notice bodies that fell asleep inside them.
    object_->forceActivationState(trigger ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    // Tagged before being added, since adding can already form pairs, and their filter looks at
    // the kind of object.
    BulletWorld::tag(*object_, ObjectKind::Collider, this, flags(), 1u << layer_);
    world_.dynamics().addCollisionObject(object_.get(), world_.groupOf(layer_), world_.maskOf(layer_));
    if (trigger) {
        if (!twin_) twin_ = std::make_unique<btCollisionObject>();
        twin_->setCollisionShape(shape_.get());
        twin_->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                 btCollisionObject::CF_STATIC_OBJECT);
        BulletWorld::tag(*twin_, ObjectKind::Collider, this, flags(), 1u << layer_);
        world_.sweeps().addCollisionObject(twin_.get());
    }
    // Set before syncPose, which otherwise returns at once and leaves the objects at their earlier
    // pose.
    inWorlds_ = true;
    syncPose();
}

void ColliderProxy::leaveWorlds() {
    if (!inWorlds_) return;
    world_.dynamics().removeCollisionObject(object_.get());
    if (twin_) world_.sweeps().removeCollisionObject(twin_.get());
    inWorlds_ = false;
}

}  // namespace engine
