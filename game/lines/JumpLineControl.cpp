/*
 * Slides an object back and forth between two Z bounds taken from its position at the start.
 * `onStart` fixes the bounds and the first speed; `onUpdate` then moves the line and flips the
 * sign of `speed` at a bound.
 */
#include "game/lines/JumpLineControl.h"

#include "engine/core/Engine.h"
#include "game/stage/GameManager.h"

namespace game {

void JumpLineControl::reflect(engine::TypeBuilder<JumpLineControl>& t) {
    QUIVER_FIELD(t, JumpLineControl, moveWidth);
    QUIVER_FIELD(t, JumpLineControl, moveSpeed);
    QUIVER_FIELD(t, JumpLineControl, speed);
    QUIVER_FIELD(t, JumpLineControl, maxZ);
    QUIVER_FIELD(t, JumpLineControl, minZ);
    QUIVER_FIELD(t, JumpLineControl, isMove);
}
QUIVER_REGISTER_COMPONENT(JumpLineControl)

void JumpLineControl::onStart() {
    isMove = moveWidth != 0;
    if (!isMove) return;
    const float z = transform().position().z;
    maxZ = z + moveWidth;
    minZ = z - moveWidth;
    speed = moveSpeed;
}

void JumpLineControl::onUpdate() {
    const GameManager* gm = GameManager::Instance();
    if (!gm || !gm->IsReady || !isMove) return;
    engine::Vec3 pos = transform().position();
    float z = pos.z + speed * engine().time().deltaTime();
    if (speed > 0 && z >= maxZ) {
        // From Z 10 with a width of 3, a step to 13.2 is set back to 13 and the speed turned
        // round, so no overshoot builds up.
        speed = -speed;
        z = maxZ;
    } else if (speed <= 0 && z <= minZ) {
        speed = -speed;
        z = minZ;
    }
    pos.z = z;
    transform().setPosition(pos);
}

}  // namespace game
