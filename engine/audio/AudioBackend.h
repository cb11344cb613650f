#pragma once
/// What the audio system needs from an output: start, steer, pause and stop
/// voices. Timing never comes from here (AudioPlayback keeps it), so a backend
/// may drop a voice (return kNoVoice) without changing what the game sees.

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"

namespace engine {

/// The per-frame output settings of one voice.
struct VoiceSettings {
    float gain =
        1;  // linear: volume x group level x distance fall-off (above 1 only for mixer levels over 0 dB)
    float pitch = 1;  // playback rate
    bool loop = false;
    /// Direction of the sound in listener space (x right, y up, z ahead), unit
    /// length; (0, 0, 1) is straight ahead, i.e. centred.
    Vec3 direction{0, 0, 1};
};

class AudioBackend {
  public:
    using Voice = int;
    static constexpr Voice kNoVoice = -1;

    virtual ~AudioBackend() = default;
    /// True when nothing is heard (no device); the system then skips output work.
    virtual bool silent() const = 0;
    /// Starts `clip` at `offsetSeconds`; returns the voice or kNoVoice.
    virtual Voice start(const AudioClipRef& clip, float offsetSeconds, const VoiceSettings& settings) = 0;
    virtual void update(Voice voice, const VoiceSettings& settings) = 0;
    virtual void setPaused(Voice voice, bool paused) = 0;
    /// Stops a voice and frees it for reuse.
    virtual void stop(Voice voice) = 0;
};

}  // namespace engine
