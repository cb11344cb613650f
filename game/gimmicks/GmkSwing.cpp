/*
 * Adds a small local turn to the arm each frame. No angle is stored apart from the transform, so
 * the arm resumes from where it stopped.
 */
#include "game/gimmicks/GmkSwing.h"

#include "engine/core/Engine.h"
#include "game/stage/GameManager.h"

namespace game {

void GmkSwing::reflect(engine::TypeBuilder<GmkSwing>& t) {
    QUIVER_FIELD(t, GmkSwing, active);
    QUIVER_FIELD(t, GmkSwing, rotSpd);
    t.method("Activate", &GmkSwing::Activate);
}

void GmkSwing::onUpdate() {
    const GameManager* gm = GameManager::Instance();
    if (!gm || !gm->IsReady || !active) return;
    engine::Transform& tr = transform();
    // At 60 degrees per second a frame of 0.02 s turns it 1.2 degrees; a negative `rotSpd`
    // reverses the direction.
    tr.setLocalRotation(tr.localRotation() *
                        engine::angleAxis(rotSpd * engine().time().deltaTime(), engine::kUp));
}

QUIVER_REGISTER_COMPONENT(GmkSwing)

}  // namespace game
