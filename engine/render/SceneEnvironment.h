#pragma once
/// The scene's sky, ambient light and fog, set as a component in scene data.
/// The renderer uses the first active one, or these defaults when there is none.
///
/// Sky: `skyHorizonColor` at the horizon blending to `skyTopColor` overhead
/// (`groundColor` below the horizon). Ambient: hemisphere light from
/// `ambientSkyColor` above to `ambientGroundColor` below. Fog: linear from
/// `fogStart` to `fogEnd` (world units from the camera) towards `fogColor`.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

struct EnvironmentSettings {
    Color skyTopColor{0.35f, 0.62f, 0.98f, 1};
    Color skyHorizonColor{0.80f, 0.91f, 1.0f, 1};
    Color groundColor{0.76f, 0.84f, 0.92f, 1};
    Color ambientSkyColor{0.50f, 0.56f, 0.68f, 1};
    Color ambientGroundColor{0.34f, 0.31f, 0.28f, 1};
    bool fog = true;
    Color fogColor{0.80f, 0.91f, 1.0f, 1};
    float fogStart = 30;
    float fogEnd = 120;
};

class SceneEnvironment : public Component {
  public:
    static void reflect(TypeBuilder<SceneEnvironment>& t);

    Color skyTopColor = EnvironmentSettings{}.skyTopColor;
    Color skyHorizonColor = EnvironmentSettings{}.skyHorizonColor;
    Color groundColor = EnvironmentSettings{}.groundColor;
    Color ambientSkyColor = EnvironmentSettings{}.ambientSkyColor;
    Color ambientGroundColor = EnvironmentSettings{}.ambientGroundColor;
    bool fog = EnvironmentSettings{}.fog;
    Color fogColor = EnvironmentSettings{}.fogColor;
    float fogStart = EnvironmentSettings{}.fogStart;
    float fogEnd = EnvironmentSettings{}.fogEnd;

    EnvironmentSettings settings() const {
        return {skyTopColor, skyHorizonColor, groundColor, ambientSkyColor, ambientGroundColor,
                fog,         fogColor,        fogStart,    fogEnd};
    }

  protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
