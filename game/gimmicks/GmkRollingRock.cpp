/*
 * Splits the rock's work between two callbacks: `onUpdate` counts the delay down and removes a
 * sunken rock, while `onPhysicsStep` applies the steering force. Both are gated by `running()`,
 * and `sleep`, which `onUpdate` decreases, holds the force back while it is above 0.
 */
#include "game/gimmicks/GmkRollingRock.h"

#include "engine/core/Engine.h"
#include "game/core/ContentReport.h"
#include "game/gimmicks/HazardStrike.h"
#include "game/stage/GameManager.h"

namespace game {

void GmkRollingRock::reflect(engine::TypeBuilder<GmkRollingRock>& t) {
    QUIVER_FIELD(t, GmkRollingRock, active);
    QUIVER_FIELD(t, GmkRollingRock, speed);
    QUIVER_FIELD(t, GmkRollingRock, sleep);
    QUIVER_FIELD(t, GmkRollingRock, rb);
    t.method("Activate", &GmkRollingRock::Activate);
}

void GmkRollingRock::onStart() {
    rb = getComponent<engine::Rigidbody>();
    if (!rb) ContentReport::Fault(*this, "no Rigidbody", "the rock never rolls");
}

bool GmkRollingRock::running() const {
    const GameManager* gm = GameManager::Instance();
    return gm && gm->IsReady && active;
}

void GmkRollingRock::onUpdate() {
    if (!running()) return;
    if (sleep > 0) {
        sleep -= engine().time().deltaTime();
        return;
    }
    // `running()` has already established that the `GameManager` exists, so the pointer is used
    // directly.
    if (transform().position().y < GameManager::Instance()->SeaHeight - SinkDepth)
        engine().world().destroy(gameObject());
}

void GmkRollingRock::onPhysicsStep() {
    engine::Rigidbody* body = rb.get();
    if (!body || !running() || sleep > 0) return;
    const engine::Vec3 v = body->velocity();
    // The push is proportional to the speed error: with `speed` 5 and v.z 3 it is 2 × 300 = 600
    // along Z, and above the target speed it turns into braking.
    body->addForce({(0 - v.x) * ForceGain, 0, (speed - v.z) * ForceGain});
}

void GmkRollingRock::onTriggerEnter(engine::Collider& other) {
    HazardStrike::Hit(other, transform().position());
}

QUIVER_REGISTER_COMPONENT(GmkRollingRock)

}  // namespace game
