#pragma once
/// A collision report: what the receiving component's collider touched.
/// Only valid during the onCollisionEnter call that hands it over.

#include <span>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

class Collision {
  public:
    Collision(Collider& self, Collider& other, Rigidbody* otherBody, std::span<const ContactPoint> contacts,
              Vec3 relativeVelocity)
        : self_(&self),
          other_(&other),
          otherBody_(otherBody),
          contacts_(contacts),
          relativeVelocity_(relativeVelocity) {}

    /// The receiving side's own collider.
    Collider& thisCollider() const { return *self_; }
    /// The collider that was hit.
    Collider& collider() const { return *other_; }
    /// The rigid body of the collider that was hit, or nullptr when it is static.
    Rigidbody* rigidbody() const { return otherBody_; }
    /// The hit object: the object of the other rigid body, or the other
    /// collider's own object when it has no rigid body.
    GameObject& gameObject() const;
    Transform& transform() const;
    /// At least one contact; the first is the deepest.
    std::span<const ContactPoint> contacts() const { return contacts_; }
    const ContactPoint& contact(size_t i) const { return contacts_[i]; }
    /// The other body's velocity minus this body's as they met: both taken at the
    /// start of the step before the one that reports the contact (static sides
    /// count as still).
    Vec3 relativeVelocity() const { return relativeVelocity_; }

  private:
    Collider* self_;
    Collider* other_;
    Rigidbody* otherBody_;
    std::span<const ContactPoint> contacts_;
    Vec3 relativeVelocity_;
};

}  // namespace engine
