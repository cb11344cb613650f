/*
 * Gives the panel's buttons their actions, registered by name in reflect. The three scene buttons
 * start a fade through SceneFlow and then play the click, while Waku only switches objects on and
 * off.
 */
#include "game/flow/DebugControl.h"

#include "game/flow/SceneFlow.h"

namespace game {

namespace {

void setShown(const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::GameObject* o = object.get()) o->setActive(on);
}

}  // namespace

void DebugControl::reflect(engine::TypeBuilder<DebugControl>& t) {
    QUIVER_FIELD(t, DebugControl, wakuRoot);
    QUIVER_FIELD(t, DebugControl, obiU);
    QUIVER_FIELD(t, DebugControl, obiD);
    QUIVER_FIELD(t, DebugControl, wakuMode);
    t.method("Waku", &DebugControl::Waku);
    t.method("ToStgSel", &DebugControl::ToStgSel);
    t.method("Retry", &DebugControl::Retry);
    t.method("ToOption", &DebugControl::ToOption);
}

void DebugControl::Waku() {
    // Cycles 0, 1, 2 and back: from 2, (2 + 1) % 3 gives 0.
    wakuMode = (wakuMode + 1) % WakuModes;
    setShown(wakuRoot, wakuMode != 0);
    // Mode 0 leaves the bands as they are under the hidden frame.
    if (wakuMode == 0) return;
    // Mode 1 has to switch the bands off itself, because the step from 2 to 0 left them active.
    setShown(obiU, wakuMode == 2);
    setShown(obiD, wakuMode == 2);
}

void DebugControl::ToStgSel() {
    SceneFlow::FadeTo("StageSelect");
    SceneFlow::PlayClick();
}

void DebugControl::Retry() {
    SceneFlow::FadeTo(SceneFlow::ActiveScene());
    SceneFlow::PlayClick();
}

void DebugControl::ToOption() {
    SceneFlow::FadeTo("Option");
    SceneFlow::PlayClick();
}

QUIVER_REGISTER_COMPONENT(DebugControl)

}  // namespace game
