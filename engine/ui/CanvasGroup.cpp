#include "engine/ui/CanvasGroup.h"

namespace engine {

void CanvasGroup::reflect(TypeBuilder<CanvasGroup>& t) {
    t.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("takesPresses", &CanvasGroup::takesPresses);
}
QUIVER_REGISTER_COMPONENT(CanvasGroup)

}  // namespace engine
