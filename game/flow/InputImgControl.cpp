/*
 * Chooses the hint's behaviour once from the level number in onStart; onUpdate then works only for
 * levels that fade, lowering the group's opacity.
 */
#include "game/flow/InputImgControl.h"

#include "engine/core/Engine.h"
#include "game/core/GameParameter.h"
#include "game/stage/GameManager.h"

namespace game {

void InputImgControl::reflect(engine::TypeBuilder<InputImgControl>& t) {
    QUIVER_FIELD(t, InputImgControl, cvsGrp);
    QUIVER_FIELD(t, InputImgControl, step);
    QUIVER_FIELD(t, InputImgControl, spd);
}

void InputImgControl::onStart() {
    const int stageId = GameParameter::StageId;
    // StageId counts from 0, so 0 is level 1 and 1 to 4 are levels 2 to 5.
    if (stageId == 0) {
        step = 1;
    } else if (stageId >= 1 && stageId <= 4) {
        step = 0;
        spd = FadeSpeed;
    } else {
        step = 1;
        if (engine::CanvasGroup* group = cvsGrp.get()) group->gameObject().setActive(false);
    }
}

void InputImgControl::onUpdate() {
    if (step != 0) return;
    const GameManager* manager = GameManager::Instance();
    engine::CanvasGroup* group = cvsGrp.get();
    // Holds the fade until the stage is marked ready, so time spent on the start panel does not
    // use up the hint.
    if (!manager || !manager->IsReady || !group) return;
    const float a = group->alpha - engine().time().deltaTime() * spd;
    if (a < 0) {
        step = 1;
        return;
    }
    group->alpha = a;
}

QUIVER_REGISTER_COMPONENT(InputImgControl)

}  // namespace game
