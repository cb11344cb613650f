#pragma once
/// The directional sun: it shines along its transform's forward. The renderer
/// uses the first active one; its shadow map covers `shadowDistance` units in
/// front of the main camera.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class Light : public Component {
  public:
    static void reflect(TypeBuilder<Light>& t);

    Color color{1.0f, 0.97f, 0.92f, 1};
    float intensity = 0.75f;
    bool shadows = true;
    float shadowStrength = 0.6f;  ///< 0 = no darkening, 1 = full shadow
    float shadowDistance = 45;    ///< world units in front of the camera covered by the shadow map

  protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
