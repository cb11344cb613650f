/*
 * Fills the panel's two lines once, at its first frame, from the runner course being played; with
 * no such course both lines keep the text from the scene data. The buttons hand the scene change
 * to SceneFlow's fade and then play the click.
 */
#include "game/flow/GameOverControl.h"

#include "game/flow/SceneFlow.h"
#include "game/stage/RunnerCourse.h"

namespace game {

void GameOverControl::reflect(engine::TypeBuilder<GameOverControl>& t) {
    QUIVER_FIELD(t, GameOverControl, txtReason);
    QUIVER_FIELD(t, GameOverControl, txtCount);
    t.method("Retry", &GameOverControl::Retry);
    t.method("StageSelect", &GameOverControl::StageSelect);
}

void GameOverControl::onStart() {
    const RunnerCourse* course = SceneFlow::PlayedCourse();
    if (!course) return;
    if (txtReason) txtReason->text = course->Reason();
    if (txtCount) txtCount->text = course->CountText();
}

void GameOverControl::Retry() {
    SceneFlow::FadeTo(SceneFlow::ActiveScene());
    SceneFlow::PlayClick();
}

void GameOverControl::StageSelect() {
    SceneFlow::FadeTo(SceneFlow::LevelList());
    SceneFlow::PlayClick();
}

QUIVER_REGISTER_COMPONENT(GameOverControl)

}  // namespace game
