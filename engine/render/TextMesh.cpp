#include "engine/render/TextMesh.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace engine {

void TextMesh::reflect(TypeBuilder<TextMesh>& t) {
    t.field("text", &TextMesh::text)
        .field("size", &TextMesh::size)
        .field("color", &TextMesh::color)
        .enumField("anchor", &TextMesh::anchor, textAlignmentNames())
        .field("outlineWidth", &TextMesh::outlineWidth)
        .field("outlineColor", &TextMesh::outlineColor)
        .field("billboard", &TextMesh::billboard);
}
QUIVER_REGISTER_COMPONENT(TextMesh)

void TextMesh::onEnable() { engine().service<Renderer>().add(this); }
void TextMesh::onDisable() { engine().service<Renderer>().remove(this); }

}  // namespace engine
