#pragma once
/// A sound emitter on a scene object: plays one clip, flat or positioned in the
/// world, through a mixer group.
///
/// Timing runs on real (unscaled) frame time, so sounds and their delays go on
/// while the game's time scale is 0, and behave the same with or without an
/// audio device. The clock advances at the start of each frame (before any
/// onUpdate) by the real time since it last advanced, or since the source was
/// started or resumed if that happened later.
///
/// Fields (data and trace): clip, volume [0, 1], pitch (clamped to [0.05, 4]),
/// spatialBlend (0 flat, 1 fully positioned), loop, playOnAwake (plays when the
/// source becomes active; default false), outputGroup ("Master", "BGM", "SE"),
/// minDistance / maxDistance (world units: full volume up to minDistance, then
/// falling off as minDistance / distance, no further fall-off past maxDistance).
/// Read-only for the trace: isPlaying, time.
/// Bound operations: "Play", "PlayDelayed" (float), "Pause", "UnPause", "Stop".
///
/// Disabling the source or deactivating its object stops it. Changing `clip`
/// takes effect at the next play; the other fields apply every frame.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioPlayback.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class AudioSystem;

class AudioSource : public Component {
  public:
    static void reflect(TypeBuilder<AudioSource>& t);

    AudioClipRef clip;
    float volume = 1;
    float pitch = 1;
    float spatialBlend = 0;
    bool loop = false;
    bool playOnAwake = false;
    AudioGroup outputGroup = AudioGroup::Master;
    float minDistance = 1;
    float maxDistance = 500;

    /// Plays `clip` from its start now; restarts a source that was playing.
    /// Without a clip, or on an inactive source, nothing plays (a warning is logged
    /// for an inactive source).
    void play();
    /// Like play, but the clip starts after `realSeconds` of real time; the source
    /// counts as playing while it waits.
    void playDelayed(float realSeconds);
    /// Freezes a playing (or waiting) source; isPlaying() is false until unPause().
    void pause();
    void unPause();
    /// Stops and rewinds; cancels a pending delayed start.
    void stop();

    bool isPlaying() const { return playback_.isPlaying(); }
    bool isPaused() const { return playback_.state() == AudioPlayback::State::Paused; }
    AudioPlayback::State playbackState() const { return playback_.state(); }
    /// Seconds into the clip being played (0 while waiting for a delayed start).
    float time() const { return static_cast<float>(playback_.position()); }
    /// The clip the current playback uses (set at play).
    const AudioClipRef& playingClip() const { return playingClip_; }
    float clampedPitch() const;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend class AudioSystem;

    /// Called by AudioSystem at the start of each frame with the engine's real time.
    void advance(double realNow);
    void startOutput();
    void stopOutput();
    void startPlayback(float delaySeconds);
    void pauseOutput(bool paused);
    void detachFromSystem() {
        system_ = nullptr;
        voice_ = -1;
    }

    AudioSystem* system_ = nullptr;  // set while registered (enabled and active)
    AudioPlayback playback_;
    AudioClipRef playingClip_;
    double clockTime_ = 0;  // engine real time the clock last caught up with
    int voice_ = -1;        // backend voice, -1 when none
};

}  // namespace engine
