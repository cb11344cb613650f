/*
 * Counts frame time in onUpdate until WaitTime has passed, then calls startGame once and removes
 * its object. The level goes through GameParameter::StageId, which the scene lookup reads.
 */
#include "game/flow/BootControl.h"

#include "engine/core/Engine.h"
#include "game/core/GameParameter.h"
#include "game/core/SaveManager.h"
#include "game/core/ScreenControl.h"
#include "game/core/StageData.h"
#include "game/flow/Fade.h"

namespace game {

void BootControl::reflect(engine::TypeBuilder<BootControl>& t) { t.field("timer", &BootControl::timer); }

void BootControl::onCreate() {
    engine().time().setTargetFrameRate(TargetFrameRate);
    engine().log().setEnabled(false);
}

void BootControl::onStart() { ScreenControl::AdjustScreenRes(); }

void BootControl::onUpdate() {
    // Keeps an object already marked for destruction from starting a second fade.
    if (gameObject().isDestroying()) return;
    timer += engine().time().deltaTime();
    if (timer <= WaitTime) return;
    startGame();
    engine().world().destroy(gameObject());
}

void BootControl::startGame() {
    const SaveManager* save = SaveManager::Instance();
    // With no save manager, -1 is passed as the cleared level. StageId must be set before the next
    // statement looks up its scene.
    GameParameter::StageId = GameParameter::NextStageId(save ? save->ClearStageId : -1);
    if (Fade* fade = Fade::Instance()) {
        fade->FadeOutWithLoadScene(StageData::GetStageInfo(GameParameter::StageId).stgName);
    }
}

QUIVER_REGISTER_COMPONENT(BootControl)

}  // namespace game
