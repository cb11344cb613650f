/*
 * Registers the text's fields for reflection and has the Renderer service hold the component
 * between onEnable and onDisable. `anchor` goes through enumField so that its values are paired
 * with textAlignmentNames().
 */
#include "engine/render/TextMesh.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace engine {

void TextMesh::reflect(TypeBuilder<TextMesh>& t) {
    QUIVER_FIELD(t, TextMesh, text);
    QUIVER_FIELD(t, TextMesh, size);
    QUIVER_FIELD(t, TextMesh, color);
    t.enumField("anchor", &TextMesh::anchor, textAlignmentNames());
    QUIVER_FIELD(t, TextMesh, outlineWidth);
    QUIVER_FIELD(t, TextMesh, outlineColor);
    QUIVER_FIELD(t, TextMesh, billboard);
}
QUIVER_REGISTER_COMPONENT(TextMesh)

void TextMesh::onEnable() { engine().service<Renderer>().add(this); }
void TextMesh::onDisable() { engine().service<Renderer>().remove(this); }

}  // namespace engine
