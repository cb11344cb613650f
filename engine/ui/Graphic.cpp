/*
 * Registers the fields shared by drawn elements and looks up the rectangle afresh at each call.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::reflect(TypeBuilder<Graphic>& t) {
    QUIVER_FIELD(t, Graphic, color);
    QUIVER_FIELD(t, Graphic, raycastTarget);
}

RectTransform* Graphic::rect() const { return getComponent<RectTransform>(); }

}  // namespace engine
