#pragma once
/// The simulation's record of one Collider (internal to the physics module):
/// its Bullet shape and, when it is static or a trigger, its own collision
/// objects. A solid collider of a rigid body is instead a part of that body's
/// PhysicsBody. Owned by PhysicsWorld; lives as long as its component.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"

namespace engine {

class BulletWorld;
class PhysicsBody;

class ColliderProxy {
  public:
    enum class Role { None, Part, Static, Trigger };
    /// What updateShape changed.
    enum class ShapeChange { None, Resized, Replaced };

    ColliderProxy(Collider& collider, BulletWorld& world);
    ~ColliderProxy();
    ColliderProxy(const ColliderProxy&) = delete;
    ColliderProxy& operator=(const ColliderProxy&) = delete;

    Collider* collider() const { return collider_; }
    /// Called when the component dies before the world does.
    void forgetComponent() { collider_ = nullptr; }

    btCollisionShape& shape() { return *shape_; }
    /// Brings the Bullet shape in line with the component's fields and scale.
    ShapeChange updateShape();
    /// True when the fields or the object's scale differ from the built shape.
    bool shapeOutOfDate() const;
    /// True when the fields differ from the built shape (the scale not looked at).
    bool fieldsOutOfDate() const;

    Role role() const { return role_; }
    /// The body this collider is a solid part of, or that a trigger rides on
    /// (a riding trigger is listed in that body's riders()).
    PhysicsBody* body() const { return body_; }
    void becomePart(PhysicsBody& body);
    void becomeStatic();
    void becomeTrigger(PhysicsBody* rider);
    /// Leaves the worlds and any body.
    void leave();

    /// World pose of the shape's centre (no scale), from the transform.
    btTransform poseFromTransform() const;
    /// Moves a static or trigger object to the transform's pose.
    void syncPose();
    /// Takes the object's current layer; re-adds a static or trigger object so its filter follows.
    void refreshFilter();

    int layer() const { return layer_; }
    /// The body whose built shape holds this collider's shape (it must let go before the shape changes).
    PhysicsBody* shapeUser = nullptr;
    /// The body whose wanted parts list this proxy (PhysicsBody::attach), so
    /// that asking again costs nothing however many parts the body has.
    PhysicsBody* partsListedIn = nullptr;
    /// Its place in that body's parts list, and in the built shape of the body
    /// that last built it (kept by PhysicsBody), so that detaching it from a
    /// body of thousands of parts does not search them.
    size_t partSlot = 0;
    size_t builtSlot = 0;
    std::uint64_t syncedVersion = 0;
    std::uint64_t chainHash = 0;
    /// Creation order within the world: the order simulated colliders are visited in.
    std::uint64_t serial = 0;
    /// Place in PhysicsWorld's owned records (kept by the world).
    size_t slot = 0;
    /// Whether PhysicsWorld lists it among the simulated colliders (kept by the world).
    bool listed = false;

  private:
    /// Takes a role and body, keeping the body's list of riders in step.
    void setRole(Role role, PhysicsBody* body);
    void enterWorlds();
    void leaveWorlds();
    int flags() const;

    Collider* collider_;
    BulletWorld& world_;
    std::unique_ptr<btCollisionShape> shape_;
    ColliderShape builtShape_;
    Vec3 builtScale_{1};
    Role role_ = Role::None;
    PhysicsBody* body_ = nullptr;
    int layer_ = 0;
    std::unique_ptr<btCollisionObject> object_;  // static or trigger, in the dynamics world
    std::unique_ptr<btCollisionObject> twin_;    // trigger only, in the sweep world
    bool inWorlds_ = false;
};

}  // namespace engine
