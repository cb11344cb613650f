#pragma once
/// Makes a lane surface flow: at its first frame the renderer gets its own
/// material copy, whose V tiling is multiplied by the lane object's local Z
/// scale (a longer lane repeats its pattern as often per unit); then every
/// frame, also before play begins, the V offset falls by `ScrSpd` repetitions
/// per second of game time.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/RenderComponent.h"

namespace game {

class LaneTex : public engine::Component {
  public:
    /// Scroll speed, texture repetitions per second, towards negative V.
    static constexpr float ScrSpd = 0.6f;

    static void reflect(engine::TypeBuilder<LaneTex>& t);

    engine::Ref<engine::RenderComponent> rndr;  ///< the lane's renderer (scene editor)
    engine::MaterialRef mat;                    ///< the renderer's own copy, from the first frame

  protected:
    void onStart() override;
    void onUpdate() override;
};

}  // namespace game
