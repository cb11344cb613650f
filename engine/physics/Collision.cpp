/*
 * Resolves the object and transform a collision report names, so a hit on a child collider yields
 * its rigid body's object.
 */
#include "engine/physics/Collision.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

GameObject& Collision::gameObject() const {
    return otherBody_ ? otherBody_->gameObject() : other_->gameObject();
}

Transform& Collision::transform() const { return gameObject().transform(); }

}  // namespace engine
