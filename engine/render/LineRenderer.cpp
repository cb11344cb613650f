/*
 * Keeps the point list of a polyline and registers the component with the Renderer service while
 * it is enabled. The setters only store points; worldPosition reads one back through position and
 * converts it according to useWorldSpace.
 */
#include "engine/render/LineRenderer.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace engine {

void LineRenderer::reflect(TypeBuilder<LineRenderer>& t) {
    t.base<RenderComponent>();
    QUIVER_FIELD(t, LineRenderer, positions);
    QUIVER_FIELD(t, LineRenderer, startWidth);
    QUIVER_FIELD(t, LineRenderer, endWidth);
    QUIVER_FIELD(t, LineRenderer, startColor);
    QUIVER_FIELD(t, LineRenderer, endColor);
    QUIVER_FIELD(t, LineRenderer, useWorldSpace);
    QUIVER_FIELD(t, LineRenderer, loop);
}
QUIVER_REGISTER_COMPONENT(LineRenderer)

void LineRenderer::onEnable() { engine().service<Renderer>().add(this); }
void LineRenderer::onDisable() { engine().service<Renderer>().remove(this); }

void LineRenderer::setPositionCount(int count) {
    // A negative count is taken as 0; cast to size_t unchecked, -1 would ask for an enormous list.
    positions.resize(static_cast<size_t>(count < 0 ? 0 : count), Vec3(0));
}

void LineRenderer::setPosition(int index, Vec3 position) {
    if (index < 0 || index >= positionCount()) {
        engine().log().warning("LineRenderer on " + gameObject().name() + ": point " + std::to_string(index) +
                               " outside 0.." + std::to_string(positionCount() - 1));
        return;
    }
    positions[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::position(int index) const {
    // An index out of range gives the origin without a log line, unlike setPosition.
    if (index < 0 || index >= positionCount()) return Vec3(0);
    return positions[static_cast<size_t>(index)];
}

void LineRenderer::setPositions(std::span<const Vec3> points) {
    positions.assign(points.begin(), points.end());
}

Vec3 LineRenderer::worldPosition(int index) const {
    const Vec3 p = position(index);
    // In local space an index out of range therefore gives the object's own origin.
    return useWorldSpace ? p : transform().transformPoint(p);
}

}  // namespace engine
