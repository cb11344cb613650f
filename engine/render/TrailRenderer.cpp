/*
 * Keeps a moving object's recent positions in a fixed ring of kMaxPoints slots, where `first_` is
 * the oldest point and `count_` is the number in use. advance ages the points, drops expired ones
 * and then records the current position, so the ring stays ordered from oldest to newest.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace engine {

void TrailRenderer::reflect(TypeBuilder<TrailRenderer>& t) {
    t.base<RenderComponent>();
    QUIVER_FIELD(t, TrailRenderer, time);
    QUIVER_FIELD(t, TrailRenderer, startWidth);
    QUIVER_FIELD(t, TrailRenderer, endWidth);
    QUIVER_FIELD(t, TrailRenderer, minVertexDistance);
    QUIVER_FIELD(t, TrailRenderer, startColor);
    QUIVER_FIELD(t, TrailRenderer, endColor);
    QUIVER_FIELD(t, TrailRenderer, emitting);
    t.property("pointCount", &TrailRenderer::pointCount);
}
QUIVER_REGISTER_COMPONENT(TrailRenderer)

// A trail switched back on starts fresh: a pooled arrow must not draw a streak from its last flight.
void TrailRenderer::onEnable() {
    clear();
    engine().service<Renderer>().add(this);
}
void TrailRenderer::onDisable() { engine().service<Renderer>().remove(this); }

void TrailRenderer::clear() {
    first_ = 0;
    count_ = 0;
}

Vec3 TrailRenderer::point(int index) const {
    return index >= 0 && index < count_ ? at(index).position : Vec3(0);
}
float TrailRenderer::pointAge(int index) const { return index >= 0 && index < count_ ? at(index).age : 0.0f; }

void TrailRenderer::pushPoint(Vec3 position) {
    if (count_ == kMaxPoints) {  // full: the oldest point makes room
        first_ = (first_ + 1) % kMaxPoints;
        --count_;
    }
    // The slot after the newest wraps around: with first_ 95 and count_ 3 it is 98 % 96 = 2.
    points_[(first_ + count_) % kMaxPoints] = Point{position, 0};
    ++count_;
}

void TrailRenderer::advance(float seconds) {
    for (int i = 0; i < count_; ++i) points_[(first_ + i) % kMaxPoints].age += seconds;
    // All points gain the same time, so the oldest is at the front and the loop can stop at the
    // first one still young enough.
    while (count_ > 0 && at(0).age >= time) {
        first_ = (first_ + 1) % kMaxPoints;
        --count_;
    }
    if (!emitting) return;
    const Vec3 here = transform().position();
    // With a positive minVertexDistance an object at rest adds nothing until its last point has
    // expired.
    if (count_ == 0 || glm::length(here - at(count_ - 1).position) >= minVertexDistance) pushPoint(here);
}

}  // namespace engine
