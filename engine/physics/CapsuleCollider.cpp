/*
 * Holds a capsule's radius, height and axis and turns them into the geometry the simulation builds
 * from. Setters store an adjusted value and then call shapeChanged. Fields filled through
 * reflection skip the setters, so onCreate and shape() bring values into range themselves.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"

namespace engine {

void CapsuleCollider::reflect(TypeBuilder<CapsuleCollider>& t) {
    t.base<Collider>()
        .field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("direction", &CapsuleCollider::direction_);
}
QUIVER_REGISTER_COMPONENT(CapsuleCollider)

void CapsuleCollider::onCreate() {
    if (direction_ >= 0 && direction_ <= 2) return;
    engine().log().warning("CapsuleCollider on " + gameObject().name() + ": field direction is " +
                           std::to_string(direction_) + ", not 0, 1 or 2; using " +
                           std::to_string(std::clamp(direction_, 0, 2)));
    direction_ = std::clamp(direction_, 0, 2);
}

void CapsuleCollider::setRadius(float radius) {
    radius_ = std::abs(radius);
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    height_ = std::abs(height);
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    // A bad axis leaves the field as it was, whereas onCreate clamps: 5 is refused here but
    // becomes 2 there.
    if (axis < 0 || axis > 2) {
        engine().log().warning("CapsuleCollider on " + gameObject().name() + ": direction " +
                               std::to_string(axis) + " is not 0, 1 or 2; kept " +
                               std::to_string(direction_));
        return;
    }
    direction_ = axis;
    shapeChanged();
}

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center();
    s.radius = std::abs(radius_);
    // The caps alone take up twice the radius: radius 0.5 with height 0.4 gives 1, a plain sphere.
    s.height = std::max(std::abs(height_), 2 * std::abs(radius_));
    s.direction = std::clamp(direction_, 0, 2);
    return s;
}

}  // namespace engine
