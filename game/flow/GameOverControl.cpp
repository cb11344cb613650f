/*
 * Connects the panel's button to Retry, which asks SceneFlow for a fade to the scene that is
 * already active.
 */
#include "game/flow/GameOverControl.h"

#include "game/flow/SceneFlow.h"

namespace game {

void GameOverControl::reflect(engine::TypeBuilder<GameOverControl>& t) {
    t.method("Retry", &GameOverControl::Retry);
}

void GameOverControl::Retry() {
    SceneFlow::FadeTo(SceneFlow::ActiveScene());
    SceneFlow::PlayClick();
}

QUIVER_REGISTER_COMPONENT(GameOverControl)

}  // namespace game
