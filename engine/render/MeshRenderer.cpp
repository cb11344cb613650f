#include "engine/render/MeshRenderer.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace engine {

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) {
    t.base<RenderComponent>().enumField("mesh", &MeshRenderer::mesh,
                                        {{"Box", 0},
                                         {"Sphere", 1},
                                         {"Cylinder", 2},
                                         {"Capsule", 3},
                                         {"Cone", 4},
                                         {"Quad", 5},
                                         {"Ring", 6},
                                         {"Plane", 7}});
}
QUIVER_REGISTER_COMPONENT(MeshRenderer)

void MeshRenderer::onEnable() { engine().service<Renderer>().add(this); }
void MeshRenderer::onDisable() { engine().service<Renderer>().remove(this); }

}  // namespace engine
