/*
 * Switches the stage between playing and paused, keeping isPause, GameManager's IsPause, the time
 * scale and the music in step. onUpdate watches for "Back" and lost focus, then calls show(),
 * which derives the visibility of button and panel from the current state. Both ways out of the
 * stage go through stopPlay before the fade is asked for.
 */
#include "game/flow/PauseControl.h"

#include "engine/core/Engine.h"
#include "game/bow/MarkerControl.h"
#include "game/feedback/BgmController.h"
#include "game/flow/SceneFlow.h"
#include "game/stage/GameManager.h"

namespace game {

void PauseControl::reflect(engine::TypeBuilder<PauseControl>& t) {
    QUIVER_FIELD(t, PauseControl, btnPause);
    QUIVER_FIELD(t, PauseControl, objPanel);
    QUIVER_FIELD(t, PauseControl, isPause);
    QUIVER_FIELD(t, PauseControl, timeScaleBefore);
    t.method("Pause", &PauseControl::Pause);
    t.method("Resume", &PauseControl::Resume);
    t.method("ToOption", &PauseControl::ToOption);
    t.method("ToStageSelect", &PauseControl::ToStageSelect);
}
QUIVER_REGISTER_COMPONENT(PauseControl)

bool PauseControl::playing() {
    const GameManager* gm = GameManager::Instance();
    return gm && gm->IsReady && !gm->IsClear;
}

void PauseControl::onStart() { show(); }

void PauseControl::onUpdate() {
    engine::Input& input = engine().input();
    if (isPause) {
        // "Back" is taken only while paused; during play the press is left untaken.
        if (input.takeBack()) Resume();
    } else if (input.focusLost()) {
        Pause();
    }
    show();
}

void PauseControl::show() {
    if (engine::GameObject* button = btnPause.get()) {
        const bool on = playing() && !isPause;
        // Runs each frame, so setActive is called only when the state really changes.
        if (button->activeSelf() != on) button->setActive(on);
    }
    if (engine::GameObject* panel = objPanel.get(); panel && panel->activeSelf() != isPause)
        panel->setActive(isPause);
}

void PauseControl::Pause() {
    // A second pause would store the stopped scale 0 in timeScaleBefore, and Resume would then
    // leave time frozen.
    if (isPause || !playing()) return;
    GameManager* gm = GameManager::Instance();
    isPause = true;
    gm->IsPause = true;
    engine::Time& time = engine().time();
    timeScaleBefore = time.timeScale();
    time.setTimeScale(0);
    if (gm->MarkerObj) {
        if (auto* marker = gm->MarkerObj->getComponent<MarkerControl>()) marker->CancelTouch();
    }
    if (BgmController* bgm = BgmController::Instance()) bgm->Pause();
    show();
}

void PauseControl::Resume() {
    if (!isPause) return;
    isPause = false;
    if (GameManager* gm = GameManager::Instance()) gm->IsPause = false;
    engine().time().setTimeScale(timeScaleBefore);
    if (BgmController* bgm = BgmController::Instance()) bgm->UnPause();
    show();
}

void PauseControl::ToOption() {
    stopPlay();
    SceneFlow::ToOptions();
    SceneFlow::PlayClick();
}

void PauseControl::ToStageSelect() {
    stopPlay();
    SceneFlow::FadeTo(SceneFlow::LevelList());
    SceneFlow::PlayClick();
}

void PauseControl::stopPlay() {
    // Set before Resume, whose show() would otherwise find play still running and bring the pause
    // button back under the fade.
    if (GameManager* gm = GameManager::Instance()) gm->IsClear = true;
    Resume();
    // The scale given back may be a lesson's frozen time (paused while it was
    // up); the fade out counts game time, so it must run.
    engine().time().setTimeScale(1);
}

}  // namespace game
