/*
 * Plays one clip by pairing a play clock, playback_, with an optional backend voice, voice_. The
 * clock decides when the clip starts and ends, and the voice only follows it, so playback runs its
 * course even when the backend is silent or returns no voice. Starting needs system_ to be set,
 * and advance() then moves the clock by the unscaled time since clockTime_.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace engine {

void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
    QUIVER_FIELD(t, AudioSource, clip);
    QUIVER_FIELD(t, AudioSource, volume);
    QUIVER_FIELD(t, AudioSource, pitch);
    QUIVER_FIELD(t, AudioSource, spatialBlend);
    QUIVER_FIELD(t, AudioSource, loop);
    QUIVER_FIELD(t, AudioSource, playOnAwake);
    t.enumField("outputGroup", &AudioSource::outputGroup, kAudioGroupNames);
    QUIVER_FIELD(t, AudioSource, minDistance);
    QUIVER_FIELD(t, AudioSource, maxDistance);
    t.property("isPlaying", &AudioSource::isPlaying);
    t.property("time", &AudioSource::time);
    t.method("Play", &AudioSource::play);
    t.method("PlayDelayed", &AudioSource::playDelayed);
    t.method("Pause", &AudioSource::pause);
    t.method("UnPause", &AudioSource::unPause);
    t.method("Stop", &AudioSource::stop);
}
QUIVER_REGISTER_COMPONENT(AudioSource)

float AudioSource::clampedPitch() const { return std::clamp(pitch, 0.05f, 4.0f); }

void AudioSource::play() { startPlayback(0); }

void AudioSource::playDelayed(float realSeconds) { startPlayback(realSeconds); }

// Any earlier playback ends first, even if the new start is then refused for want of a system or a
// clip.
void AudioSource::startPlayback(float delaySeconds) {
    stopOutput();
    playback_.stop();
    if (!system_) {
        engine().log().warning("AudioSource on \"" + gameObject().name() + "\": cannot play while inactive");
        return;
    }
    if (!clip) return;
    // Kept apart from `clip`, so assigning another clip during playback does not change the length
    // advance() measures against.
    playingClip_ = clip;
    playback_.play(delaySeconds);
    clockTime_ = engine().time().unscaledTime();
    // A delayed start gets its voice later, when advance() reports Started.
    if (playback_.state() == AudioPlayback::State::Playing) startOutput();
}

void AudioSource::pause() {
    if (!isPlaying()) return;
    playback_.pause();
    pauseOutput(true);
}

void AudioSource::unPause() {
    if (!isPaused()) return;
    playback_.unPause();
    clockTime_ = engine().time().unscaledTime();  // time spent paused does not count
    pauseOutput(false);
}

void AudioSource::stop() {
    stopOutput();
    playback_.stop();
}

// A delay may run out mid-frame: with 0.1 s left, a 0.25 s frame at pitch 2 puts the clip position
// at 0.3 s. If the clip also ends within that frame, only Finished is reported and no voice is
// started.
void AudioSource::advance(double realNow) {
    const double elapsed = realNow - clockTime_;
    clockTime_ = realNow;
    if (!playingClip_) return;
    switch (playback_.advance(elapsed, clampedPitch(), playingClip_->length(), loop)) {
        case AudioPlayback::Change::Started:
            startOutput();
            break;
        case AudioPlayback::Change::Finished:
            stopOutput();
            break;
        case AudioPlayback::Change::None:
            break;
    }
}

void AudioSource::startOutput() {
    if (!system_ || system_->backend().silent()) return;
    const VoiceSettings settings = system_->voiceSettings(*this, system_->listenerPose());
    voice_ = system_->backend().start(playingClip_, time(), settings);
}

// Harmless without a voice; resetting voice_ keeps later calls from steering a voice the backend
// may have reused.
void AudioSource::stopOutput() {
    if (system_ && voice_ != AudioBackend::kNoVoice) system_->backend().stop(voice_);
    voice_ = AudioBackend::kNoVoice;
}

void AudioSource::pauseOutput(bool paused) {
    if (system_ && voice_ != AudioBackend::kNoVoice) system_->backend().setPaused(voice_, paused);
}

void AudioSource::onEnable() {
    // Registration comes first because play() refuses to start while system_ is null.
    engine().service<AudioSystem>().addSource(*this);
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    // Stopping needs system_ to reach the backend, so it precedes removal.
    stop();
    if (system_) system_->removeSource(*this);
}

}  // namespace engine
