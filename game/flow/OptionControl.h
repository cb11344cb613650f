#pragma once
/// The options screen (scene "Option"): music and effect volume sliders that
/// drive the mixer directly (decibels: 0 full, -80 silent), and two sliders
/// that set the upgrade levels outright, without prices.
///
/// The volume sliders open at the mixer's current levels, and opening the
/// screen changes nothing: the mixer keeps what the player hears until a
/// slider moves. Volumes last for the run but are not saved. Leaving saves the
/// upgrade levels and returns to the current level (or to "StageSelect" when
/// the run has no level yet). "Back" (Esc) leaves as the exit button does.
///
/// The "Vibration" switch (`tglVibration`) opens at the saved setting and
/// saves each change at once (`SaveManager::SetVibration`).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace game {

class OptionControl : public engine::Component {
  public:
    /// Music slider values at or below this silence the music.
    static constexpr float BgmSilenceFrom = -20.0f;

    static void reflect(engine::TypeBuilder<OptionControl>& t);

    /// Exit button: save the levels and leave.
    void ExitOption();
    /// Music slider (bound in data): "BgmVol" = `value` above -20 dB, else -80.
    void bgmChange(float value);
    /// Effect slider (bound in data): "SeVol" = `value`.
    void seChange(float value);
    /// Arrow sliders (registered by the screen): the level, truncated toward zero.
    void arwNumChange(float value);
    void arwIntChange(float value);

    // ---- scene data ----
    engine::Ref<engine::Slider> sliderBgm, sliderSe, sliderArwNum, sliderArwInt;
    engine::Ref<engine::Toggle> tglStick;      ///< on-screen stick switch; nothing reads it
    engine::Ref<engine::Toggle> tglVibration;  ///< the device's pulses on or off

    // ---- state ----
    float bgmVol = 0;  ///< last music slider value
    float seVol = 0;   ///< last effect slider value
    int arwNum = 0;    ///< pending arrow-count level
    int arwInt = 0;    ///< pending shooting-interval level

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    void load();
    void save();
    /// Shows `level` on `slider` without reporting it; `level` becomes the value shown.
    static void show(const engine::Ref<engine::Slider>& slider, float& level);
};

}  // namespace game
