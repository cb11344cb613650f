/*
 * Drives a panel's opening from a single clock: onUpdate advances timer, and apply works out
 * scale, opacity and press-taking from it, relative to the scales saved in onCreate. Once nothing
 * is left to change, the component disables itself.
 */
#include "game/feedback/PanelIntro.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/tween/Ease.h"

namespace game {

void PanelIntro::reflect(engine::TypeBuilder<PanelIntro>& t) {
    QUIVER_FIELD(t, PanelIntro, trnsPop);
    QUIVER_FIELD(t, PanelIntro, delay);
    QUIVER_FIELD(t, PanelIntro, pressDelay);
    QUIVER_FIELD(t, PanelIntro, timer);
}

// The clamp holds 0 during the delay; with delay 0.2, a timer of 0.35 gives 0.15 / 0.3 = 0.5.
float PanelIntro::Progress() const { return std::clamp((timer - delay) / Duration, 0.0f, 1.0f); }

void PanelIntro::onCreate() {
    cvsGroup = getComponent<engine::CanvasGroup>();
    fullScales.reserve(trnsPop.size());
    // Empty parts get a placeholder so that both lists share one index in apply; trnsPop must not
    // grow afterwards.
    for (const engine::Ref<engine::Transform>& part : trnsPop)
        fullScales.push_back(part ? part->localScale() : engine::Vec3(1));
    apply();
}

void PanelIntro::onUpdate() {
    timer += engine().time().unscaledDeltaTime();
    // Comes before the check below so that the final pose is written before updates stop.
    apply();
    // Nothing left to ease: the panel stays as its template made it.
    if (IsDone()) setEnabled(false);
}

void PanelIntro::apply() {
    const float progress = Progress();
    const float grown = StartScale + (1 - StartScale) * engine::applyEase(engine::Ease::OutBack, progress);
    for (size_t i = 0; i < trnsPop.size(); ++i) {
        if (engine::Transform* part = trnsPop[i].get()) part->setLocalScale(fullScales[i] * grown);
    }
    if (engine::CanvasGroup* group = cvsGroup.get()) {
        group->alpha = engine::applyEase(engine::Ease::OutQuad, progress);
        group->takesPresses = TakesPresses();
    }
}

QUIVER_REGISTER_COMPONENT(PanelIntro)

}  // namespace game
