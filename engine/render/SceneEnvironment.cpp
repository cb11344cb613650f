/*
 * Registers the sky, ambient and fog fields for reflection and ties the component's place in the
 * Renderer service to its enabled state. onEnable hands over `this` and onDisable withdraws the
 * same pointer, so the two calls must stay paired.
 */
#include "engine/render/SceneEnvironment.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace engine {

void SceneEnvironment::reflect(TypeBuilder<SceneEnvironment>& t) {
    QUIVER_FIELD(t, SceneEnvironment, skyTopColor);
    QUIVER_FIELD(t, SceneEnvironment, skyHorizonColor);
    QUIVER_FIELD(t, SceneEnvironment, groundColor);
    QUIVER_FIELD(t, SceneEnvironment, ambientSkyColor);
    QUIVER_FIELD(t, SceneEnvironment, ambientGroundColor);
    QUIVER_FIELD(t, SceneEnvironment, fog);
    QUIVER_FIELD(t, SceneEnvironment, fogColor);
    QUIVER_FIELD(t, SceneEnvironment, fogStart);
    QUIVER_FIELD(t, SceneEnvironment, fogEnd);
}
QUIVER_REGISTER_COMPONENT(SceneEnvironment)

void SceneEnvironment::onEnable() { engine().service<Renderer>().add(this); }
void SceneEnvironment::onDisable() { engine().service<Renderer>().remove(this); }

}  // namespace engine
