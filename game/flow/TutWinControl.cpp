/*
 * Runs a tutorial window as a small step machine: Activate opens it at step 1, onUpdate counts
 * until step 2, and the update after that hides it and sets the time scale to 1.
 */
#include "game/flow/TutWinControl.h"

#include "engine/core/Engine.h"

namespace game {

void TutWinControl::reflect(engine::TypeBuilder<TutWinControl>& t) {
    QUIVER_FIELD(t, TutWinControl, step);
    QUIVER_FIELD(t, TutWinControl, timer);
    t.method("Activate", &TutWinControl::Activate);
}

void TutWinControl::Activate() {
    gameObject().setActive(true);
    step = 1;
}

void TutWinControl::onUpdate() {
    if (step == 1) {
        // Unscaled time keeps counting even while the time scale is 0.
        timer += engine().time().unscaledDeltaTime();
        const bool tapped = engine().input().pointerPressed();
        if (timer > OpenTime || (timer > TapGuardTime && tapped)) step = 2;
    } else if (step == 2) {
        gameObject().setActive(false);
        engine().time().setTimeScale(1);
        step = 3;
    }
}

QUIVER_REGISTER_COMPONENT(TutWinControl)

}  // namespace game
