#pragma once
/// The operation guide: a finger image that traces a closed figure-eight on
/// the lower screen (2 s per lap, without end) until the player touches the
/// screen, which removes the guide. The start panel creates it when play begins.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class OpeDescription : public engine::Component {
  public:
    /// Seconds per lap of the figure-eight.
    static constexpr float LapTime = 2.0f;
    /// Curve samples per path segment.
    static constexpr int PathSamples = 10;

    OpeDescription();
    static void reflect(engine::TypeBuilder<OpeDescription>& t);

    // ---- scene data ----
    engine::Ref<engine::Transform> trnsFinger;
    /// The path, as local positions of the finger in UI units.
    std::vector<engine::Vec3> fingerPathData;

  protected:
    void onStart() override;
    void onUpdate() override;
};

}  // namespace game
