/*
 * Works out whether a control is usable and tints its graphic to match. Changing `pressed_` or
 * `interactable` does not touch the graphic by itself; the look follows at the next
 * `refreshTint()`.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"

namespace engine {

void Selectable::reflect(TypeBuilder<Selectable>& t) {
    QUIVER_FIELD(t, Selectable, interactable);
    QUIVER_FIELD(t, Selectable, targetGraphic);
    QUIVER_FIELD(t, Selectable, pressedTint);
    QUIVER_FIELD(t, Selectable, disabledTint);
}

bool Selectable::isInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // The walk starts at the control's own object, so a CanvasGroup there counts too.
    for (Transform* t = &transform(); t; t = t->parent()) {
        if (const CanvasGroup* g = t->gameObject().getComponent<CanvasGroup>(); g && !g->interactable)
            return false;
    }
    return true;
}

Graphic* Selectable::graphic() const { return targetGraphic ? targetGraphic.get() : getComponent<Graphic>(); }

void Selectable::refreshTint() {
    Graphic* g = graphic();
    if (!g) return;
    // Tested before the pressed state, so a control disabled while held looks disabled.
    if (!isInteractable())
        g->setTint(disabledTint);
    else if (pressed_)
        g->setTint(pressedTint);
    else
        g->setTint(Color{1, 1, 1, 1});
}

}  // namespace engine
