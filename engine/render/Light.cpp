/*
 * Lists the light's fields for the type registry and keeps the Renderer service informed: the
 * light is added when enabled and removed when disabled.
 */
#include "engine/render/Light.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace engine {

void Light::reflect(TypeBuilder<Light>& t) {
    QUIVER_FIELD(t, Light, color);
    QUIVER_FIELD(t, Light, intensity);
    QUIVER_FIELD(t, Light, shadows);
    QUIVER_FIELD(t, Light, shadowStrength);
    QUIVER_FIELD(t, Light, shadowDistance);
}
QUIVER_REGISTER_COMPONENT(Light)

void Light::onEnable() { engine().service<Renderer>().add(this); }
void Light::onDisable() { engine().service<Renderer>().remove(this); }

}  // namespace engine
