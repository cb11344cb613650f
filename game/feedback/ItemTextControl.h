#pragma once
/// A pick-up text over a world position on the HUD's screen canvas: it waits
/// `delay` seconds invisible, then rises 160 pixels (after 0.35 s, over 0.5 s)
/// and fades out (after 0.5 s, over 0.5 s); 0.9 s into the animation it gives
/// itself back to the pool (deactivates itself, which stops its tweens).
/// Nothing creates one yet; it is ready for pick-up texts.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace game {

class ItemTextControl : public engine::Component {
  public:
    /// Pixels the label rises.
    static constexpr float RiseHeight = 160.0f;
    /// Seconds into the animation at which the label is given back.
    static constexpr float ShowTime = 0.9f;

    static void reflect(engine::TypeBuilder<ItemTextControl>& t);

    /// Shows `text` in `col` over world point `pos`, animating after `delay` seconds.
    void SetText(std::string text, engine::Vec3 pos, engine::Color col, float delay);

    // ---- scene data ----
    engine::Ref<engine::Text> txtItem;

    // ---- state ----
    engine::Ref<engine::CanvasGroup> grp;
    float timer = 0;
    float delayTimer = 0;
    engine::Ref<engine::Camera> mainCam;

  protected:
    void onCreate() override;
    void onUpdate() override;
    void onDisable() override;

  private:
    void setAnim();
    void setAlpha(float alpha);
};

}  // namespace game
