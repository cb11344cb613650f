#pragma once
/// The input hint on the HUD: always shown in level 1, faded out over 5 s of
/// play in levels 2 to 5, hidden from level 6 on (and in a scene started
/// without a level).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

class InputImgControl : public engine::Component {
  public:
    /// Opacity lost per second while fading.
    static constexpr float FadeSpeed = 0.2f;

    static void reflect(engine::TypeBuilder<InputImgControl>& t);

    engine::Ref<engine::CanvasGroup> cvsGrp;
    float step = 1;  ///< 0 = fading, anything else = idle
    float spd = 0;   ///< opacity lost per second while fading

  protected:
    void onStart() override;
    void onUpdate() override;
};

}  // namespace game
