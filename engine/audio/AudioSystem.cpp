/*
 * Advances every registered source's clock and turns scene state into output settings, once per
 * frame each. frameStart passes one unscaled time value to all sources, with any backend.
 * afterLateUpdate takes a single listener pose and sends new settings for each source that holds a
 * voice. Components and system point at each other with plain pointers, so adding, removing and
 * destruction must update both sides together.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenAlAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {

constexpr size_t kExpectedSources = 64;

std::unique_ptr<AudioBackend> openOutput(Engine& engine) {
    if (!engine.config().headless) {
        std::string error;
        if (auto device = OpenAlAudioBackend::openDevice(error)) return device;
        engine.log().info("audio: " + error + "; sounds are silent");
    }
    return std::make_unique<SilentAudioBackend>();
}

}  // namespace

AudioSystem::AudioSystem(Engine& engine) : AudioSystem(engine, openOutput(engine)) {}

// A null backend is replaced by the silent one, so the other methods dereference backend_ without
// a check.
AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend)
    : engine_(engine), backend_(backend ? std::move(backend) : std::make_unique<SilentAudioBackend>()) {
    sources_.reserve(kExpectedSources);
}

AudioSystem::~AudioSystem() {
    // Components outliving the service must not call back into it.
    for (AudioSource* s : sources_) s->detachFromSystem();
    for (AudioListener* l : listeners_) l->detachFromSystem();
}

AudioClipRef AudioSystem::clip(std::string_view name) {
    AudioClipRef found = clips_.get(name);
    if (!found) engine_.log().warning("audio: unknown clip \"" + std::string(name) + "\"");
    return found;
}

void AudioSystem::frameStart() {
    const double now = engine_.time().unscaledTime();
    for (AudioSource* s : sources_) s->advance(now);
}

void AudioSystem::afterLateUpdate() {
    if (backend_->silent()) return;
    const Pose listener = listenerPose();
    for (AudioSource* s : sources_) {
        if (s->voice_ != AudioBackend::kNoVoice) backend_->update(s->voice_, voiceSettings(*s, listener));
    }
}

Pose AudioSystem::listenerPose() const {
    const Transform* t = nullptr;
    // With several listeners registered, the one registered earliest wins; removing it hands over
    // to the next.
    if (!listeners_.empty()) {
        t = &listeners_.front()->transform();
    } else if (GameObject* camera = engine_.world().findWithTag("MainCamera")) {
        t = &camera->transform();
    }
    return t ? Pose{t->position(), t->rotation()} : Pose{};
}

VoiceSettings AudioSystem::voiceSettings(const AudioSource& source, const Pose& listener) const {
    const float blend = std::clamp(source.spatialBlend, 0.0f, 1.0f);
    const Vec3 offset = source.transform().position() - listener.position;
    const float distance = glm::length(offset);
    // With minDistance 2 and maxDistance 10, a source at 4 gets 2 / 4 = 0.5, and one at 50 is
    // clamped to 10 and gets 0.2. The 0.01 floor keeps the division away from zero, and a
    // maxDistance below minDistance gives full volume everywhere.
    const float nearest = std::max(source.minDistance, 0.01f);
    const float clamped = std::min(distance, std::max(source.maxDistance, nearest));
    const float falloff = clamped > nearest ? nearest / clamped : 1.0f;

    VoiceSettings v;
    v.gain = std::clamp(source.volume, 0.0f, 1.0f) * mixer_.groupGain(source.outputGroup) *
             (1.0f - blend + blend * falloff);
    v.pitch = source.clampedPitch();
    v.loop = source.loop;
    if (blend > 0 && distance > 1e-4f) {
        // Part-way blends pull the direction towards straight ahead (centred).
        const Vec3 local = glm::inverse(listener.rotation) * (offset / distance);
        const Vec3 mixed = (1.0f - blend) * kForward + blend * local;
        // At blend 0.5 a source directly behind cancels out to a zero vector, which cannot be
        // normalized, so the default direction stays.
        if (glm::length(mixed) > 1e-3f) v.direction = glm::normalize(mixed);
    }
    return v;
}

void AudioSystem::addSource(AudioSource& source) {
    // A second entry in sources_ would advance and update the same source twice per frame.
    if (source.system_ == this) return;
    source.system_ = this;
    sources_.push_back(&source);
}

void AudioSystem::removeSource(AudioSource& source) {
    std::erase(sources_, &source);
    source.detachFromSystem();
}

void AudioSystem::addListener(AudioListener& listener) {
    if (listener.system_ == this) return;
    listener.system_ = this;
    listeners_.push_back(&listener);
}

void AudioSystem::removeListener(AudioListener& listener) {
    std::erase(listeners_, &listener);
    listener.detachFromSystem();
}

}  // namespace engine
