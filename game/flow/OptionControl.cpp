/*
 * Moves settings between the sliders, the audio mixer and SaveManager. onStart uncovers the
 * screen, loads the current values into the controls and then listens for changes. Volume changes
 * go straight to the mixer, while the two arrow levels wait in arwNum and arwInt until ExitOption
 * copies them to SaveManager and saves. ExitOption then picks the scene to return to from
 * GameParameter.
 */
#include "game/flow/OptionControl.h"

#include <string>
#include <utility>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "game/core/GameParameter.h"
#include "game/core/SaveManager.h"
#include "game/flow/Fade.h"
#include "game/flow/SceneFlow.h"

namespace game {

namespace {

engine::AudioMixer& mixer() { return engine::Engine::current().service<engine::AudioSystem>().mixer(); }

/// The mixer's level of `parameter` in decibels; 0 dB (the mixer's default) for an unknown name.
float mixerLevel(const char* parameter) {
    float level = 0;
    return mixer().getFloat(parameter, level) ? level : 0.0f;
}

void setMixerLevel(const char* parameter, float decibels) {
    // An unknown name changes nothing in the mixer and only leaves a warning in the log.
    if (!mixer().setFloat(parameter, decibels))
        engine::Engine::current().log().warning(std::string("the mixer has no parameter ") + parameter);
}

}  // namespace

void OptionControl::reflect(engine::TypeBuilder<OptionControl>& t) {
    QUIVER_FIELD(t, OptionControl, sliderBgm);
    QUIVER_FIELD(t, OptionControl, sliderSe);
    QUIVER_FIELD(t, OptionControl, sliderArwNum);
    QUIVER_FIELD(t, OptionControl, sliderArwInt);
    QUIVER_FIELD(t, OptionControl, tglStick);
    QUIVER_FIELD(t, OptionControl, tglVibration);
    QUIVER_FIELD(t, OptionControl, bgmVol);
    QUIVER_FIELD(t, OptionControl, seVol);
    QUIVER_FIELD(t, OptionControl, arwNum);
    QUIVER_FIELD(t, OptionControl, arwInt);
    t.method("ExitOption", &OptionControl::ExitOption);
    t.method("bgmChange", &OptionControl::bgmChange);
    t.method("seChange", &OptionControl::seChange);
    t.method("arwNumChange", &OptionControl::arwNumChange);
    t.method("arwIntChange", &OptionControl::arwIntChange);
}

void OptionControl::onStart() {
    if (Fade* fade = Fade::Instance()) fade->FadeIn();
    load();
    if (engine::Slider* slider = sliderArwNum.get())
        slider->addListener(this, [this](float value) { arwNumChange(value); });
    if (engine::Slider* slider = sliderArwInt.get())
        slider->addListener(this, [this](float value) { arwIntChange(value); });
    if (engine::Toggle* toggle = tglVibration.get()) {
        // Captures nothing, since the switch has no pending field here: the new state goes
        // directly to SaveManager.
        toggle->addListener(this, [](bool on) {
            if (SaveManager* saved = SaveManager::Instance()) saved->SetVibration(on);
        });
    }
}

void OptionControl::onUpdate() {
    if (engine().input().takeBack()) ExitOption();
}

void OptionControl::show(const engine::Ref<engine::Slider>& slider, float& level) {
    engine::Slider* s = slider.get();
    if (!s) return;
    // Reads the value back after setting it, so that the field agrees with the slider even where
    // the slider holds a different value from the one given. The mixer is not touched. With no
    // slider, the field keeps the mixer's level.
    s->setValueWithoutNotify(level);
    level = s->value();
}

void OptionControl::load() {
    // The sliders show what the mixer plays now; showing them must not feed back into it.
    bgmVol = mixerLevel("BgmVol");
    seVol = mixerLevel("SeVol");
    show(sliderBgm, bgmVol);
    show(sliderSe, seVol);
    const SaveManager* saved = SaveManager::Instance();
    // Without a SaveManager both levels show as 1 and the vibration switch shows on.
    arwNum = saved ? saved->LvArrowNum : 1;
    arwInt = saved ? saved->LvArrowIntvl : 1;
    if (engine::Slider* slider = sliderArwNum.get())
        slider->setValueWithoutNotify(static_cast<float>(arwNum));
    if (engine::Slider* slider = sliderArwInt.get())
        slider->setValueWithoutNotify(static_cast<float>(arwInt));
    if (engine::Toggle* toggle = tglVibration.get()) toggle->setIsOnWithoutNotify(!saved || saved->Vibration);
}

void OptionControl::bgmChange(float value) {
    bgmVol = value;
    // The limit itself is silent: -19.5 goes to the mixer as it is, -20 becomes kSilentDb. bgmVol
    // still keeps the slider's own value.
    setMixerLevel("BgmVol", value > BgmSilenceFrom ? value : engine::AudioMixer::kSilentDb);
}

void OptionControl::seChange(float value) {
    seVol = value;
    setMixerLevel("SeVol", value);
}

// Whole levels only: a slider value of 3.9 gives level 3. Nothing reaches SaveManager before
// save().
void OptionControl::arwNumChange(float value) { arwNum = static_cast<int>(value); }

void OptionControl::arwIntChange(float value) { arwInt = static_cast<int>(value); }

void OptionControl::save() {
    SaveManager* saved = SaveManager::Instance();
    if (!saved) return;
    saved->LvArrowNum = arwNum;
    saved->LvArrowIntvl = arwInt;
    saved->SaveAllData();
}

void OptionControl::ExitOption() {
    save();
    // Opened from a runner course: back to that course.
    if (!GameParameter::OptionReturnScene.empty()) {
        // Empties the return scene while reading it; if it stayed set, a later visit from an
        // ordinary stage would also lead back to this course.
        SceneFlow::FadeTo(std::exchange(GameParameter::OptionReturnScene, {}));
        return;
    }
    const int stageId = GameParameter::StageId;
    // A stage id of -1 means no level has been chosen, so there is no stage scene to return to.
    SceneFlow::FadeTo(stageId == -1 ? std::string("StageSelect") : SceneFlow::StageScene(stageId));
}

QUIVER_REGISTER_COMPONENT(OptionControl)

}  // namespace game
