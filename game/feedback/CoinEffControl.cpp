/*
 * Flies a pooled icon in a straight line: Restart fixes the velocity and the flight time once, and
 * onUpdate only adds up the motion until that time has run out.
 */
#include "game/feedback/CoinEffControl.h"

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "game/core/GameParameter.h"

namespace game {

void CoinEffControl::reflect(engine::TypeBuilder<CoinEffControl>& t) {
    QUIVER_FIELD(t, CoinEffControl, velocity);
    QUIVER_FIELD(t, CoinEffControl, timer);
    QUIVER_FIELD(t, CoinEffControl, lifeTime);
}

void CoinEffControl::Restart(engine::Vec3 pos2d) {
    timer = 0;
    // On a screen canvas an element's world position is in screen pixels.
    transform().setPosition(pos2d);
    const engine::Vec3 target{Xofs, GameParameter::CurScreenH + Yofs, 0};
    const engine::Vec3 d = target - pos2d;
    const float distance = glm::length(d);
    // A start exactly on the target would divide by zero; velocity and lifeTime are both 0 then,
    // and the next update ends the flight.
    velocity = distance > 0 ? d * (Speed / distance) : engine::Vec3(0);
    // Starting 1000 pixels right of the target gives velocity (-2000, 0, 0) and lifeTime 0.5.
    lifeTime = distance / Speed;
}

void CoinEffControl::onUpdate() {
    const float dt = engine().time().deltaTime();
    timer += dt;
    if (lifeTime <= timer) {
        gameObject().setActive(false);
        return;
    }
    transform().translateWorld(velocity * dt);
}

QUIVER_REGISTER_COMPONENT(CoinEffControl)

}  // namespace game
