#include "engine/render/Light.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace engine {

void Light::reflect(TypeBuilder<Light>& t) {
    t.field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("shadows", &Light::shadows)
        .field("shadowStrength", &Light::shadowStrength)
        .field("shadowDistance", &Light::shadowDistance);
}
QUIVER_REGISTER_COMPONENT(Light)

void Light::onEnable() { engine().service<Renderer>().add(this); }
void Light::onDisable() { engine().service<Renderer>().remove(this); }

}  // namespace engine
