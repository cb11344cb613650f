/*
 * Publishes the hole's base height at start, then handles entries: it finds the object that owns
 * the collider, filters it by layer, marks the ball and counts it.
 */
#include "game/balls/GoalHole.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/balls/BallControl.h"
#include "game/core/ContentReport.h"
#include "game/stage/GameManager.h"

namespace game {

void GoalHole::reflect(engine::TypeBuilder<GoalHole>& t) {
    QUIVER_FIELD(t, GoalHole, holeObj);
    t.property("HoleInNum", &GoalHole::HoleIn);
}
QUIVER_REGISTER_COMPONENT(GoalHole)

void GoalHole::onStart() {
    HoleInNum = 0;
    GameManager* manager = GameManager::Instance();
    if (!holeObj)
        ContentReport::Fault(*this, "holeObj is not set", "GameManager.GoalHoleBaseY keeps its value");
    // Without `holeObj` or a manager the stage keeps the base height it has.
    if (manager && holeObj) manager->GoalHoleBaseY = holeObj->transform().position().y;
}

void GoalHole::onTriggerEnter(engine::Collider& other) {
    engine::Rigidbody* body = other.attachedRigidbody();
    engine::GameObject& entered = body ? body->gameObject() : other.gameObject();
    // Loose balls stop here, so they are neither marked nor counted.
    if (entered.layerName() != "BallHolding") return;
    BallControl* ball = entered.getComponent<BallControl>();
    if (!ball) return;
    ball->HoleIn();
    HoleInNum += 1;
}

}  // namespace game
