/*
 * Plays one music track as a small state machine: the public calls set step and drive the source,
 * and onUpdate advances the current step. A clip that does not loop goes from Playing to Interval
 * and back, so it repeats with a gap until it is stopped, paused or faded out. Calls made before
 * onStart can still find the source, because AudioSrc looks it up on demand.
 */
#include "game/feedback/BgmController.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace game {

void BgmController::reflect(engine::TypeBuilder<BgmController>& t) {
    t.enumField("step", &BgmController::step, eStepNames);
    QUIVER_FIELD(t, BgmController, audioSrc);
    QUIVER_FIELD(t, BgmController, timer);
    QUIVER_FIELD(t, BgmController, maxVolume);
    t.method("Play", static_cast<void (BgmController::*)(float)>(&BgmController::Play));
    t.method("Stop", &BgmController::Stop);
    t.method("FadeOut", &BgmController::FadeOut);
    t.method("Pause", &BgmController::Pause);
    t.method("UnPause", &BgmController::UnPause);
}

engine::AudioSource* BgmController::AudioSrc() {
    if (!audioSrc) audioSrc = getComponent<engine::AudioSource>();
    return audioSrc.get();
}

void BgmController::onStart() {
    engine().world().dontDestroyOnLoad(gameObject());
    audioSrc = getComponent<engine::AudioSource>();
}

// Zeroing the timer here makes each Interval count its gap from the start, since intervalUpdate
// leaves the old value behind.
void BgmController::setStep(eStep next) {
    step = next;
    timer = 0;
}

void BgmController::Play(engine::AudioClipRef bgm, float delayTime) {
    if (engine::AudioSource* src = AudioSrc()) src->clip = std::move(bgm);
    Play(delayTime);
}

void BgmController::Play(float delayTime) {
    engine::AudioSource* src = AudioSrc();
    if (!src) return;
    if (step == eStep::Playing) {
        src->stop();
        step = eStep::End;
    }
    if (delayTime > 0)
        src->playDelayed(delayTime);
    else
        src->play();
    setStep(eStep::Playing);
    // Undoes what an earlier fade did to the volume; replays from intervalUpdate leave it alone.
    maxVolume = DefMaxVol;
    src->volume = maxVolume;
}

void BgmController::Stop() {
    if (engine::AudioSource* src = AudioSrc()) src->stop();
    step = eStep::End;
}

// Only a track in Playing fades; from Interval or Pause it is cut off at once, as is a fade
// already running.
void BgmController::FadeOut() {
    if (step == eStep::Playing) {
        setStep(eStep::FadeOut);
        return;
    }
    if (engine::AudioSource* src = AudioSrc()) src->stop();
    setStep(eStep::End);
}

void BgmController::Pause() {
    if (step != eStep::Playing) return;
    // Leaving Playing keeps onUpdate from taking the paused source for a finished clip and
    // starting the gap.
    step = eStep::Pause;
    if (engine::AudioSource* src = AudioSrc()) src->pause();
}

void BgmController::UnPause() {
    if (step != eStep::Pause) return;
    step = eStep::Playing;
    if (engine::AudioSource* src = AudioSrc()) src->unPause();
}

void BgmController::onUpdate() {
    engine::AudioSource* src = AudioSrc();
    if (!src) return;
    switch (step) {
        case eStep::Playing:
            playingUpdate(*src);
            break;
        case eStep::Interval:
            intervalUpdate(*src);
            break;
        case eStep::FadeOut:
            fadeOutUpdate(*src);
            break;
        case eStep::None:
        case eStep::Pause:
        case eStep::End:
            break;
    }
}

void BgmController::playingUpdate(engine::AudioSource& src) {
    if (src.isPlaying()) return;
    setStep(src.loop ? eStep::End : eStep::Interval);
}

void BgmController::intervalUpdate(engine::AudioSource& src) {
    // The gap counts game time, so it stands still while the game is frozen.
    timer += engine().time().deltaTime();
    if (timer <= IntervalTime) return;
    src.play();
    step = eStep::Playing;
}

// The volume drops by a share of maxVolume, so a fade from full takes about one second whatever
// that volume is: ten frames of 0.1 seconds.
void BgmController::fadeOutUpdate(engine::AudioSource& src) {
    // Real time: the fade also finishes while the game is frozen.
    src.volume = std::max(src.volume - maxVolume * engine().time().unscaledDeltaTime(), 0.0f);
    if (src.volume > 0) return;
    src.stop();
    step = eStep::End;
}

QUIVER_REGISTER_COMPONENT(BgmController)

}  // namespace game
