/*
 * Switches a dummy stick object on or off on request, behind a flag. While isVisible is false
 * DummyStickActivate returns early, so a request to hide is ignored too and the object keeps its
 * state.
 */
#include "game/flow/StickVisibleControl.h"

namespace game {

void StickVisibleControl::reflect(engine::TypeBuilder<StickVisibleControl>& t) {
    QUIVER_FIELD(t, StickVisibleControl, dummyStick);
    QUIVER_FIELD(t, StickVisibleControl, imgStickBg);
    QUIVER_FIELD(t, StickVisibleControl, imgStickHandle);
    QUIVER_FIELD(t, StickVisibleControl, isVisible);
    t.method("DummyStickActivate", &StickVisibleControl::DummyStickActivate);
}

void StickVisibleControl::DummyStickActivate(bool flg) {
    if (!isVisible) return;
    if (engine::GameObject* stick = dummyStick.get()) stick->setActive(flg);
}

QUIVER_REGISTER_COMPONENT(StickVisibleControl)

}  // namespace game
