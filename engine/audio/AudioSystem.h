#pragma once
/// The audio service (`engine.service<AudioSystem>()`): the mixer, the clip
/// library, and the output.
///
/// Output is OpenAL Soft on the default device when the engine is not headless
/// and a device opens; otherwise a silent backend. Both behave the same for the
/// game: every source's clock runs on real frame time (see AudioSource).
///
/// Each frame: at frameStart every active source's clock catches up with the
/// engine's real time (delayed starts begin, finished clips stop); at afterLateUpdate,
/// after cameras have moved, the listener pose and every voice's gain, pitch and
/// direction are sent to the output.
///
/// Sources and listeners register themselves while active and enabled; the
/// system holds plain pointers only to registered components.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Math.h"
#include "engine/core/Service.h"
#include "engine/core/World.h"

namespace engine {

class AudioListener;
class AudioSource;
class Engine;

class AudioSystem : public Service {
  public:
    /// Opens the device unless the engine is headless; falls back to silence
    /// (one info line) when no device opens.
    explicit AudioSystem(Engine& engine);
    /// Uses the given output (tests pass a loopback backend).
    AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    int order() const override { return 100; }
    void frameStart() override;
    void afterLateUpdate() override;

    AudioMixer& mixer() { return mixer_; }
    const AudioMixer& mixer() const { return mixer_; }
    ClipLibrary& clips() { return clips_; }
    /// A library clip by name; nullptr and one warning line when unknown.
    AudioClipRef clip(std::string_view name);
    AudioBackend& backend() { return *backend_; }
    /// False when nothing can be heard (headless or no device).
    bool audible() const { return !backend_->silent(); }

    /// The pose sounds are heard from this frame: the active listener, else the
    /// object tagged "MainCamera", else the origin.
    Pose listenerPose() const;
    /// The output settings for a source heard from `listener` (gain includes the
    /// mixer group and distance fall-off; direction is in listener space).
    VoiceSettings voiceSettings(const AudioSource& source, const Pose& listener) const;

    // Registration, called by the components themselves.
    void addSource(AudioSource& source);
    void removeSource(AudioSource& source);
    void addListener(AudioListener& listener);
    void removeListener(AudioListener& listener);

  private:
    Engine& engine_;
    std::unique_ptr<AudioBackend> backend_;
    AudioMixer mixer_;
    ClipLibrary clips_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
};

}  // namespace engine
