/*
 * Fades in when the title screen starts and hands the stage scene to the fade on StartGame;
 * without a Fade instance both do nothing.
 */
#include "game/flow/TitleControl.h"

#include "game/flow/Fade.h"

namespace game {

void TitleControl::reflect(engine::TypeBuilder<TitleControl>& t) {
    t.method("StartGame", &TitleControl::StartGame).method("ViewRanking", &TitleControl::ViewRanking);
}

void TitleControl::onStart() {
    if (Fade* fade = Fade::Instance()) fade->FadeIn();
}

void TitleControl::StartGame() {
    if (Fade* fade = Fade::Instance()) fade->FadeOutWithLoadScene(StageScene);
}

QUIVER_REGISTER_COMPONENT(TitleControl)

}  // namespace game
