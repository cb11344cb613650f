#pragma once
// Small helpers shared by the audio tests: a test clip and a source on a fresh object.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

namespace audiotest {

/// A mono clip of `seconds` holding a quiet 440 Hz tone (never silent).
inline engine::AudioClipRef toneClip(float seconds, std::string name = "tone") {
    const int rate = 8000;
    std::vector<float> samples(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.25f * std::sin(2 * 3.14159265f * 440 * i / rate);
    return std::make_shared<engine::AudioClip>(std::move(name), rate, 1, std::move(samples));
}

inline engine::AudioSource& addSource(engine::Engine& e, engine::AudioClipRef clip,
                                      const char* name = "speaker") {
    engine::AudioSource& s = e.world().createObject(name).addComponent<engine::AudioSource>();
    s.clip = std::move(clip);
    return s;
}

}  // namespace audiotest
