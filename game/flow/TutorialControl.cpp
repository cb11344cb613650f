/*
 * Runs the tutorial as a small state machine, advanced once per frame on unscaled time. `Idle`
 * waits, then opens the line explanation, which closes into `None`; the jump explanation is
 * entered only through `DispExplainJump`. Showing either one sets the time scale to 0 and hiding
 * it sets 1, so every show needs its matching hide. `step` and `timer` are shared by all steps.
 */
#include "game/flow/TutorialControl.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/ContentReport.h"
#include "game/stage/GameManager.h"

namespace game {

namespace {

constexpr float ArrowSlideX = 150.0f;
constexpr float ArrowSlideTime = 1.2f;
// Three slides of 1.2 s take 3.6 s, longer than the 3 s of `ExplLineTime`, so without a pause the
// arrow is hidden during its third slide.
constexpr int ArrowSlideLoops = 3;

void setShown(const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::GameObject* o = object.get()) o->setActive(on);
}

void activateTouchOp(bool on) {
    if (GameManager* manager = GameManager::Instance()) manager->ActivateTouchOp(on);
}

}  // namespace

void TutorialControl::reflect(engine::TypeBuilder<TutorialControl>& t) {
    QUIVER_FIELD(t, TutorialControl, explLine);
    QUIVER_FIELD(t, TutorialControl, imgArrow);
    QUIVER_FIELD(t, TutorialControl, explJump);
    t.enumField("step", &TutorialControl::step, eStepNames);
    QUIVER_FIELD(t, TutorialControl, timer);
    t.method("DispExplainJump", &TutorialControl::DispExplainJump);
}

void TutorialControl::onStart() {
    activateTouchOp(false);
    if (!explLine) ContentReport::Fault(*this, "explLine is not set", "the line explanation shows no text");
    if (!imgArrow) ContentReport::Fault(*this, "imgArrow is not set", "the line explanation shows no arrow");
}

// Clearing the timer with the change lets each step count its own time from zero.
void TutorialControl::setStep(eStep next) {
    step = next;
    timer = 0;
}

void TutorialControl::onUpdate() {
    const GameManager* manager = GameManager::Instance();
    // Paused, the lessons wait too: one ending under the pause panel would set
    // the game running behind it. Once the stage is over none shows: it would
    // freeze the fade out of it.
    if (!manager || !manager->IsReady || manager->IsPause || manager->IsClear) return;
    // Real time: the explanations freeze the game's own clock.
    const float dt = engine().time().unscaledDeltaTime();
    switch (step) {
        case eStep::Idle:
            idleUpdate(dt);
            break;
        case eStep::ExplLine:
            explLineUpdate(dt);
            break;
        case eStep::ExplJump:
            explJumpUpdate(dt);
            break;
        case eStep::None:
            break;
    }
}

void TutorialControl::idleUpdate(float dt) {
    timer += dt;
    if (timer < StartExplTime) return;
    dispExplainLine(true);
    // Touch drawing, off since `onStart`, returns as the explanation opens, not when it closes.
    activateTouchOp(true);
    setStep(eStep::ExplLine);
}

void TutorialControl::explLineUpdate(float dt) {
    timer += dt;
    if (timer <= ExplLineTime) return;
    dispExplainLine(false);
    setStep(eStep::None);
}

void TutorialControl::explJumpUpdate(float dt) {
    timer += dt;
    if (timer <= ExplJumpTime) return;
    DispExplainJump(false);
    // `DispExplainJump` assigns `step` directly and leaves the timer alone, so it is cleared here.
    timer = 0;
}

void TutorialControl::dispExplainLine(bool val) {
    engine().time().setTimeScale(val ? 0.0f : 1.0f);
    setShown(explLine, val);
    setShown(imgArrow, val);
    engine::GameObject* arrow = imgArrow.get();
    // Hiding ends here, as only showing starts a slide; a missing arrow still leaves the text and
    // the freeze working.
    if (!val || !arrow) return;
    // The tween has to run on real time, because the time scale was just set to 0 and would hold
    // the arrow still.
    engine()
        .service<engine::TweenSystem>()
        .localMoveX(*arrow, ArrowSlideX, ArrowSlideTime)
        .setRealTime()
        .setLoops(ArrowSlideLoops, engine::LoopType::Restart);
}

void TutorialControl::DispExplainJump(bool val) {
    // Replaces whatever step was running; hiding always ends in `None`, not in the step that was
    // interrupted.
    step = val ? eStep::ExplJump : eStep::None;
    engine().time().setTimeScale(val ? 0.0f : 1.0f);
    setShown(explJump, val);
}

QUIVER_REGISTER_COMPONENT(TutorialControl)

}  // namespace game
