/*
 * Describes a collider as a box with non-negative extents.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

void BoxCollider::reflect(TypeBuilder<BoxCollider>& t) {
    t.base<Collider>().field("size", &BoxCollider::size_);
}
QUIVER_REGISTER_COMPONENT(BoxCollider)

void BoxCollider::setSize(Vec3 size) {
    size_ = glm::abs(size);
    shapeChanged();
}

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center();
    // The reflected field binds size_ itself, not setSize, so the sign is dropped here too.
    s.size = glm::abs(size_);
    return s;
}

}  // namespace engine
