/*
 * Runs one sound from start to return: Set configures the object's source and resets the wait,
 * then onUpdate counts the delay, starts the clip and deactivates the object once playback ends.
 * Each reuse must go through Set, since a finished object still has step 1.
 */
#include "game/feedback/AudioSrcController.h"

#include "engine/core/Engine.h"
#include "game/feedback/SoundManager.h"

namespace game {

void AudioSrcController::reflect(engine::TypeBuilder<AudioSrcController>& t) {
    QUIVER_FIELD(t, AudioSrcController, UniqId);
    QUIVER_FIELD(t, AudioSrcController, clip);
    QUIVER_FIELD(t, AudioSrcController, audioSrc);
    QUIVER_FIELD(t, AudioSrcController, waitTime);
    QUIVER_FIELD(t, AudioSrcController, timer);
    QUIVER_FIELD(t, AudioSrcController, step);
}

void AudioSrcController::Set(engine::AudioClipRef audioClip, bool is3d, float wait, float vol, float rngPitch,
                             float spBlend) {
    clip = std::move(audioClip);
    UniqId = SerialNo++;
    waitTime = wait;
    timer = 0;
    step = 0;
    engine::AudioSource* source = getComponent<engine::AudioSource>();
    audioSrc = source;
    // Without a source, step stays 0 until onUpdate moves it to 1, and the update after that frees
    // the object.
    if (!source) return;
    source->clip = clip;
    source->spatialBlend = is3d ? spBlend : 0.0f;
    source->pitch = rngPitch > 0 ? engine().random().range(1 - rngPitch, 1 + rngPitch) : 1.0f;
    source->volume = vol;
    if (wait == 0) startPlaying();
}

void AudioSrcController::startPlaying() {
    if (engine::AudioSource* source = audioSrc.get()) source->play();
    step = 1;
}

void AudioSrcController::onUpdate() {
    if (step == 0) {
        timer += engine().time().unscaledDeltaTime();
        if (waitTime <= timer) startPlaying();
        return;
    }
    const engine::AudioSource* source = audioSrc.get();
    if (source && source->isPlaying()) return;
    // Done before deactivation, while UniqId still names this playback; the next Set replaces it.
    if (SoundManager* manager = SoundManager::Instance()) manager->DeleteSeFromNoticeList(UniqId);
    gameObject().setActive(false);
}

QUIVER_REGISTER_COMPONENT(AudioSrcController)

}  // namespace game
