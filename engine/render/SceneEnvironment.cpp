#include "engine/render/SceneEnvironment.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace engine {

void SceneEnvironment::reflect(TypeBuilder<SceneEnvironment>& t) {
    t.field("skyTopColor", &SceneEnvironment::skyTopColor)
        .field("skyHorizonColor", &SceneEnvironment::skyHorizonColor)
        .field("groundColor", &SceneEnvironment::groundColor)
        .field("ambientSkyColor", &SceneEnvironment::ambientSkyColor)
        .field("ambientGroundColor", &SceneEnvironment::ambientGroundColor)
        .field("fog", &SceneEnvironment::fog)
        .field("fogColor", &SceneEnvironment::fogColor)
        .field("fogStart", &SceneEnvironment::fogStart)
        .field("fogEnd", &SceneEnvironment::fogEnd);
}
QUIVER_REGISTER_COMPONENT(SceneEnvironment)

void SceneEnvironment::onEnable() { engine().service<Renderer>().add(this); }
void SceneEnvironment::onDisable() { engine().service<Renderer>().remove(this); }

}  // namespace engine
