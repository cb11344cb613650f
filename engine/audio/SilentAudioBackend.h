#pragma once
/// The output used headless or without a sound device: hears nothing, keeps
/// nothing. Timing is unaffected (it lives in AudioPlayback).

#include "engine/audio/AudioBackend.h"

namespace engine {

class SilentAudioBackend : public AudioBackend {
  public:
    bool silent() const override { return true; }
    Voice start(const AudioClipRef&, float, const VoiceSettings&) override { return kNoVoice; }
    void update(Voice, const VoiceSettings&) override {}
    void setPaused(Voice, bool) override {}
    void stop(Voice) override {}
};

}  // namespace engine
