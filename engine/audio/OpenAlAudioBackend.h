#pragma once
/// Output through OpenAL Soft: the default playback device, or a loopback
/// device that renders the mix into memory when asked (tests listen to it).
///
/// Owns its device, context, a pool of sources (voices) and one buffer per clip
/// played, uploaded on first use and kept until the backend closes. The context
/// is made current on open; everything runs on the main thread.

#include <AL/alc.h>

#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class OpenAlAudioBackend : public AudioBackend {
  public:
    static constexpr int kMaxVoices = 64;

    /// Opens the default output device; nullptr with `error` set when there is none.
    static std::unique_ptr<OpenAlAudioBackend> openDevice(std::string& error);
    /// Opens a loopback device mixing stereo float at `sampleRate`; nullptr with `error`.
    static std::unique_ptr<OpenAlAudioBackend> openLoopback(int sampleRate, std::string& error);
    ~OpenAlAudioBackend() override;
    OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
    OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;

    /// Loopback only: mixes the next out.size() / 2 stereo frames into `out`.
    void render(std::span<float> out);
    bool isLoopback() const { return loopback_; }

    bool silent() const override { return false; }
    Voice start(const AudioClipRef& clip, float offsetSeconds, const VoiceSettings& settings) override;
    void update(Voice voice, const VoiceSettings& settings) override;
    void setPaused(Voice voice, bool paused) override;
    void stop(Voice voice) override;

  private:
    OpenAlAudioBackend(ALCdevice* device, ALCcontext* context, bool loopback);
    unsigned bufferFor(const AudioClipRef& clip);
    bool validVoice(Voice voice) const;

    ALCdevice* device_;
    ALCcontext* context_;
    bool loopback_;
    std::vector<unsigned> sources_;  // index = voice
    std::vector<bool> busy_;
    std::unordered_map<const AudioClip*, unsigned> buffers_;
    std::vector<AudioClipRef> keptClips_;  // keeps every uploaded clip alive with its buffer
};

}  // namespace engine
