/*
 * Turns an accumulating phase into a sine roll. `onStart` converts the scene's degrees to radians
 * and captures the yaw, `onUpdate` advances the phase, and both end in `applyRotation`, so the
 * pose follows from `theta` and not from the previous frame's rotation.
 */
#include "game/gimmicks/GmkPendulum.h"

#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "game/stage/GameManager.h"

namespace game {

namespace {
constexpr float DegToRad = std::numbers::pi_v<float> / 180;
constexpr float TwoPi = 2 * std::numbers::pi_v<float>;
}  // namespace

void GmkPendulum::reflect(engine::TypeBuilder<GmkPendulum>& t) {
    QUIVER_FIELD(t, GmkPendulum, active);
    QUIVER_FIELD(t, GmkPendulum, maxAng);
    QUIVER_FIELD(t, GmkPendulum, angSpd);
    QUIVER_FIELD(t, GmkPendulum, InitAng);
    QUIVER_FIELD(t, GmkPendulum, aspd);
    QUIVER_FIELD(t, GmkPendulum, theta);
    QUIVER_FIELD(t, GmkPendulum, rotY);
    t.method("Activate", &GmkPendulum::Activate);
}

void GmkPendulum::onStart() {
    // Converted only here, so a later change of `angSpd` does not alter a swing that has started.
    aspd = angSpd * DegToRad;
    theta = InitAng * DegToRad;
    rotY = transform().localEulerAngles().y;
    applyRotation();
}

void GmkPendulum::onUpdate() {
    const GameManager* gm = GameManager::Instance();
    if (!gm || !gm->IsReady || !active) return;
    theta += aspd * engine().time().deltaTime();
    // One subtraction is enough while a frame advances the phase by less than a full turn.
    if (theta > TwoPi) theta -= TwoPi;
    applyRotation();
}

void GmkPendulum::applyRotation() {
    // With `maxAng` 45, a phase of 30 degrees gives a roll of 45 × 0.5 = 22.5 degrees.
    transform().setRotation(engine::fromEuler({0, rotY, maxAng * std::sin(theta)}));
}

QUIVER_REGISTER_COMPONENT(GmkPendulum)

}  // namespace game
