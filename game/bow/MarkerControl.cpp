/*
 * Turns swipes into movement of the aim marker and a lifted finger into a shot request. Each frame
 * of play it first asks the bow whether it is ready; if so, inputSwipe updates the touch state,
 * direction and speed factor, and slide applies them to the position. The bow is told only through
 * RequestShoot, on release.
 */
#include "game/bow/MarkerControl.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/bow/BowControl.h"
#include "game/stage/GameManager.h"

namespace game {

void MarkerControl::reflect(engine::TypeBuilder<MarkerControl>& t) {
    QUIVER_FIELD(t, MarkerControl, trnsBow);
    QUIVER_FIELD(t, MarkerControl, bowCtrl);
    QUIVER_FIELD(t, MarkerControl, trnsCamera);
    QUIVER_FIELD(t, MarkerControl, zmin);
    QUIVER_FIELD(t, MarkerControl, preMousePos);
    QUIVER_FIELD(t, MarkerControl, inputDir);
    QUIVER_FIELD(t, MarkerControl, spdRatio);
    QUIVER_FIELD(t, MarkerControl, render);
    QUIVER_FIELD(t, MarkerControl, isTouched);
    t.property("IsTouched", &MarkerControl::IsTouched);
}
QUIVER_REGISTER_COMPONENT(MarkerControl)

void MarkerControl::onStart() {
    if (const GameManager* gm = GameManager::Instance(); gm && gm->BowObj) {
        trnsBow = &gm->BowObj->transform();
        bowCtrl = gm->BowObj->getComponent<BowControl>();
        // Without a bow, zmin keeps its earlier value and the marker is not hidden for a
        // cool-down.
        zmin = trnsBow->position().z + MinAhead;
    }
    if (engine::Camera* cam = engine::Camera::main()) trnsCamera = &cam->transform();
    render = gameObject().getComponentInChildren<engine::MeshRenderer>(true);
}

void MarkerControl::onUpdate() {
    const GameManager* gm = GameManager::Instance();
    if (!gm || !gm->IsReady || gm->IsClear || gm->IsPause) return;
    // While the bow cools down the marker is hidden and reads no input at all.
    if (bowCtrl && !bowCtrl->IsReady()) {
        setShown(false);
        return;
    }
    setShown(true);
    inputSwipe();
    // slide uses a fixed frame length, so the deltaTime test is what holds the marker still while
    // game time is stopped.
    if (isTouched && spdRatio > 0 && engine().time().deltaTime() > 0) slide();
}

void MarkerControl::inputSwipe() {
    const engine::Input& input = engine().input();
    const engine::Vec3 pointer(input.pointerPosition(), 0);
    if (input.pointerPressed()) {
        // Starting from the press position keeps the distance from the last touch out of the first
        // movement.
        preMousePos = pointer;
        isTouched = true;
        spdRatio = 0;
    } else if (isTouched) {
        // Reached only after a press that was read here. A finger put down during the cool-down
        // and still held afterwards does nothing until it is lifted and pressed again.
        if (input.pointerHeld()) {
            const engine::Vec3 delta = pointer - preMousePos;
            const float moved = glm::length(delta);
            if (moved > DeadZone) {
                inputDir = delta / moved;
                spdRatio = PixelRatio * moved;
            } else {
                spdRatio = 0;
            }
            // Updated inside the dead zone too, so slow movements of a pixel or less per frame do
            // not add up to a step.
            preMousePos = pointer;
        } else if (input.pointerReleased()) {
            isTouched = false;
            if (bowCtrl) bowCtrl->RequestShoot();
        }
    }
}

void MarkerControl::CancelTouch() {
    // With the flag cleared, inputSwipe ignores the coming release, so no shot is requested.
    isTouched = false;
    spdRatio = 0;
}

void MarkerControl::slide() {
    // Screen up is away from the player: the swipe lies on the ground as (x, 0, y)
    // and turns with the camera's heading.
    const float yaw = trnsCamera ? trnsCamera->localEulerAngles().y : 0.0f;
    const engine::Vec3 v = engine::angleAxis(yaw, engine::kUp) * engine::Vec3(inputDir.x, 0, inputDir.y);
    // A 10-pixel swipe gives spdRatio 5, and 5 * 6 / 60 moves the marker 0.5 units.
    engine::Vec3 pos = transform().position() + v * (spdRatio * MoveSpeed * SwipeFrameTime);
    pos.z = std::max(pos.z, zmin);
    transform().setPosition(pos);
}

void MarkerControl::setShown(bool on) {
    if (render && render->enabled() != on) render->setEnabled(on);
}

}  // namespace game
