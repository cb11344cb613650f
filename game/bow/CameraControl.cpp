/*
 * Sets the camera's pose and field of view once, then turns it while a tracked marker is near a
 * side of the screen. The start step looks up the camera and the marker, and without either the
 * late update leaves the pose alone. Each late update turns the marker's pixel position into a
 * signed step, which turnWithin applies or drops.
 */
#include "game/bow/CameraControl.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/core/CameraFit.h"
#include "game/core/GameParameter.h"
#include "game/stage/GameManager.h"

namespace game {

void CameraControl::reflect(engine::TypeBuilder<CameraControl>& t) {
    QUIVER_FIELD(t, CameraControl, BaseFov);
    QUIVER_FIELD(t, CameraControl, basePos);
    QUIVER_FIELD(t, CameraControl, baseRot);
    QUIVER_FIELD(t, CameraControl, cam);
    QUIVER_FIELD(t, CameraControl, trnsMark);
}
QUIVER_REGISTER_COMPONENT(CameraControl)

float CameraControl::calcFov() const { return CameraFit::WidenedFov(BaseFov, GameParameter::AspRatio); }

void CameraControl::onStart() {
    transform().setPositionAndRotation(basePos, engine::fromEuler(baseRot));
    cam = gameObject().getComponent<engine::Camera>();
    if (cam) cam->fieldOfView = calcFov();
    if (const GameManager* gm = GameManager::Instance(); gm && gm->MarkerObj)
        trnsMark = &gm->MarkerObj->transform();
}

void CameraControl::onLateUpdate() {
    if (!cam || !trnsMark) return;
    const float sx = cam->worldToScreenPoint(trnsMark->position()).x;
    const float step = TurnRate * engine().time().deltaTime();
    if (sx > GameParameter::CurScreenW - EdgeMargin) {
        turnWithin(step, YawMax);
    } else if (sx < EdgeMargin) {
        turnWithin(-step, YawMin);
    }
}

// A step that would pass the limit is dropped whole, not clamped: with steps of 0.2 degrees from
// yaw -19.5 the camera reaches -19.7 and -19.9, then stays there because -20.1 is outside.
void CameraControl::turnWithin(float degrees, float limitYaw) {
    // Multiplying on the left turns about the world's vertical axis and keeps the pitch; on the
    // right it would turn about the tilted camera's own axis.
    const engine::Quat candidate = engine::angleAxis(degrees, engine::kUp) * transform().rotation();
    engine::Vec3 forward = candidate * engine::kForward;
    forward.y = 0;
    // A view straight up or down has no heading to normalise.
    if (glm::length(forward) < 1e-6f) return;
    forward = glm::normalize(forward);
    const engine::Vec3 limit = engine::angleAxis(limitYaw, engine::kUp) * engine::kForward;
    // cross(forward, limit).y is sin(limitYaw - candidate yaw): positive while
    // the candidate is still below the limit.
    const float side = glm::cross(forward, limit).y;
    const bool inside = degrees > 0 ? side > 0 : side < 0;
    if (inside) transform().setRotation(candidate);
}

}  // namespace game
