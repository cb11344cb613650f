#include "engine/ui/Text.h"

namespace engine {

void Text::reflect(TypeBuilder<Text>& t) {
    t.base<Graphic>()
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .enumField("alignment", &Text::alignment, textAlignmentNames())
        .field("outlineWidth", &Text::outlineWidth)
        .field("outlineColor", &Text::outlineColor)
        .field("wrap", &Text::wrap);
}
QUIVER_REGISTER_COMPONENT(Text)

}  // namespace engine
