/*
 * Exposes the group's opacity and three input switches to reflection; it holds settings and acts
 * on nothing itself.
 */
#include "engine/ui/CanvasGroup.h"

namespace engine {

void CanvasGroup::reflect(TypeBuilder<CanvasGroup>& t) {
    QUIVER_FIELD(t, CanvasGroup, alpha);
    QUIVER_FIELD(t, CanvasGroup, interactable);
    QUIVER_FIELD(t, CanvasGroup, blocksRaycasts);
    QUIVER_FIELD(t, CanvasGroup, takesPresses);
}
QUIVER_REGISTER_COMPONENT(CanvasGroup)

}  // namespace engine
