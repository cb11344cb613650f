/*
 * Widens a camera's vertical field once at start, by scaling the tangent of the half angle: the
 * visible extent grows with that tangent, not with the angle.
 */
#include "game/core/CameraFit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "game/core/ContentReport.h"

namespace game {

void CameraFit::reflect(engine::TypeBuilder<CameraFit>& t) { QUIVER_FIELD(t, CameraFit, baseFov); }
QUIVER_REGISTER_COMPONENT(CameraFit)

float CameraFit::WidenedFov(float baseFov, float aspRatio) {
    // At baseFov 60 and aspect 2.2222, k is 1.25 and the result about 71.6 degrees.
    const float k = std::max(aspRatio / BaseAspect, 1.0f);
    const float halfRad = glm::radians(baseFov * 0.5f);
    return glm::degrees(2.0f * std::atan(k * std::tan(halfRad)));
}

void CameraFit::onStart() {
    engine::Camera* cam = gameObject().getComponent<engine::Camera>();
    if (!cam) {
        ContentReport::Fault(*this, "no Camera on this object", "the view keeps its width only at 16:9");
        return;
    }
    // Kept before the next line overwrites the camera's field.
    baseFov = cam->fieldOfView;
    if (cam->pixelWidth() > 0) cam->fieldOfView = WidenedFov(baseFov, cam->pixelHeight() / cam->pixelWidth());
}

}  // namespace game
