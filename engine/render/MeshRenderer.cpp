/*
 * Registers the mesh choice under its names, together with the fields of RenderComponent, and has
 * the Renderer service list the component while it is enabled.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace engine {

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) {
    t.base<RenderComponent>().enumField("mesh", &MeshRenderer::mesh, kMeshKindNames);
}
QUIVER_REGISTER_COMPONENT(MeshRenderer)

void MeshRenderer::onEnable() { engine().service<Renderer>().add(this); }
void MeshRenderer::onDisable() { engine().service<Renderer>().remove(this); }

}  // namespace engine
