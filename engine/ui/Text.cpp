/*
 * Registers the label's own fields beside Graphic's, with the alignment under the names that
 * `textAlignmentNames()` returns.
 */
#include "engine/ui/Text.h"

namespace engine {

void Text::reflect(TypeBuilder<Text>& t) {
    t.base<Graphic>();
    QUIVER_FIELD(t, Text, text);
    QUIVER_FIELD(t, Text, fontSize);
    t.enumField("alignment", &Text::alignment, textAlignmentNames());
    QUIVER_FIELD(t, Text, outlineWidth);
    QUIVER_FIELD(t, Text, outlineColor);
    QUIVER_FIELD(t, Text, wrap);
}
QUIVER_REGISTER_COMPONENT(Text)

}  // namespace engine
