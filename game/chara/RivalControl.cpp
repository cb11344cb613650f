/*
 * Handles a rival's arrival at the goal, passing from the stage's count to the collision layer to
 * the movement status.
 */
#include "game/chara/RivalControl.h"

#include "engine/core/Engine.h"
#include "game/stage/GameManager.h"

namespace game {

void RivalControl::reflect(engine::TypeBuilder<RivalControl>& t) {
    t.base<CharaControl>()
        .method("SetLevel", &RivalControl::SetLevel)
        .method("GoalIn", &RivalControl::GoalIn);
}
QUIVER_REGISTER_COMPONENT(RivalControl)

void RivalControl::GoalIn() {
    goalIn = true;
    // Runs on each call, so the caller must report one arrival once, as RunnerGoal does.
    if (GameManager* gm = GameManager::Instance()) gm->CharaGoalIn();
    gameObject().setLayer(engine().world().layers().layerIndex("CharaNoHit"));
    setStatus(eStatus::Lose);
}

}  // namespace game
