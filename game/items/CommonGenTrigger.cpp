/*
 * Combines three timers with a trigger reserved for the player. `onUpdate` runs down the life time
 * and the sleep and re-arms the trigger, while `onTriggerEnter` fires the hook and disarms it. The
 * two work together through `isActive` and `intervalTimer`.
 */
#include "game/items/CommonGenTrigger.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"

namespace game {

void CommonGenTrigger::reflect(engine::TypeBuilder<CommonGenTrigger>& t) {
    QUIVER_FIELD(t, CommonGenTrigger, genId);
    QUIVER_FIELD(t, CommonGenTrigger, isDirectional);
    QUIVER_FIELD(t, CommonGenTrigger, sleepTime);
    QUIVER_FIELD(t, CommonGenTrigger, lifeTime);
    QUIVER_FIELD(t, CommonGenTrigger, interval);
    QUIVER_FIELD(t, CommonGenTrigger, isOneShot);
    QUIVER_FIELD(t, CommonGenTrigger, intervalTimer);
    QUIVER_FIELD(t, CommonGenTrigger, isActive);
}

void CommonGenTrigger::onUpdate() {
    const float dt = engine().time().deltaTime();
    if (lifeTime > 0) {
        lifeTime -= dt;
        // Tested inside the block, so the default of -1 is never taken for a life time that ran
        // out.
        if (lifeTime <= 0) {
            gameObject().setActive(false);
            return;
        }
    }
    if (sleepTime > 0) {
        sleepTime = std::max(0.0f, sleepTime - dt);
    } else if (!isActive) {
        intervalTimer += dt;
        // With `interval` 10 the trigger is armed again in the first frame where the timer reaches
        // 10 s; with 0 it is the next update.
        if (intervalTimer >= static_cast<float>(interval)) {
            isActive = true;
            intervalTimer = 0;
        }
    }
}

void CommonGenTrigger::onTriggerEnter(engine::Collider& other) {
    if (sleepTime > 0 || !isActive) return;
    const engine::GameObject& obj = other.gameObject();
    if (obj.layerName() != "Player" && !obj.compareTag("Player")) return;
    ActivateGenerator(genId);
    // A one-shot trigger is disarmed too, so if its object is switched on again it must first wait
    // out `interval`.
    isActive = false;
    intervalTimer = 0;
    if (isOneShot) gameObject().setActive(false);
}

QUIVER_REGISTER_COMPONENT(CommonGenTrigger)

}  // namespace game
