/*
 * Keeps a rival in the runner list from its first frame until it is destroyed, and turns its
 * arrival at the goal into a loss.
 */
#include "game/chara/RivalControl.h"

#include "engine/core/Engine.h"
#include "game/chara/CharaManager.h"
#include "game/stage/GameManager.h"

namespace game {

void RivalControl::reflect(engine::TypeBuilder<RivalControl>& t) {
    t.base<CharaControl>()
        .method("SetLevel", &RivalControl::SetLevel)
        .method("GoalIn", &RivalControl::GoalIn);
    QUIVER_FIELD(t, RivalControl, charaMngr);
}
QUIVER_REGISTER_COMPONENT(RivalControl)

void RivalControl::onStart() {
    CharaControl::onStart();
    if (const GameManager* gm = GameManager::Instance()) charaMngr = gm->CharaMngr;
    if (CharaManager* list = charaMngr.get()) list->AddList(*this);
}

void RivalControl::onDestroy() {
    // The reference kept at the first frame is used, so leaving the list needs no `GameManager`
    // instance.
    if (CharaManager* list = charaMngr.get()) list->RemoveList(*this);
}

void RivalControl::GoalIn() {
    goalIn = true;
    // Without a manager the arrival goes uncounted, but layer and status still change.
    if (GameManager* gm = GameManager::Instance()) gm->CharaGoalIn();
    gameObject().setLayer(engine().world().layers().layerIndex("CharaNoHit"));
    setStatus(eStatus::Lose);
}

}  // namespace game
