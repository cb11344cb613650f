/*
 * Describes a sphere to the physics code as a ColliderShape built afresh from the current fields.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

namespace engine {

void SphereCollider::reflect(TypeBuilder<SphereCollider>& t) {
    t.base<Collider>().field("radius", &SphereCollider::radius_);
}
QUIVER_REGISTER_COMPONENT(SphereCollider)

void SphereCollider::setRadius(float radius) {
    radius_ = std::abs(radius);
    shapeChanged();
}

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center();
    // Repeated here because reflection writes radius_ without passing through setRadius.
    s.radius = std::abs(radius_);
    return s;
}

}  // namespace engine
