/*
 * Plays clips through OpenAL, on the default device or, outside the browser, on a loopback device
 * whose samples the caller pulls with render(). A voice is an index shared by sources_ and busy_;
 * slots are created on demand up to kMaxVoices and reused after stop(). start() finds a slot,
 * attaches the clip's cached buffer, applies the settings through update() and then plays. Both
 * open functions rely on makeContext() to make the context current, which the later al calls need.
 */
#include "engine/audio/OpenAlAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#ifndef __EMSCRIPTEN__
#include <AL/alext.h>  // loopback rendering, an OpenAL Soft extension the browser's OpenAL lacks
#endif

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/audio/AudioMixer.h"

namespace engine {

namespace {

/// Keeps the libraries' own error lines (ALSA's, OpenAL Soft's) off stderr for
/// its lifetime. Probing for a device on a machine without a sound card makes
/// them print a dozen lines; the caller reports the outcome in one line of its own.
class StderrMuted {
  public:
    StderrMuted() {
        // Text already buffered belongs to the program, so it is written out before the redirect.
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Without a saved copy stderr could not be restored, so it is then left alone. After dup2
        // the extra descriptor is no longer needed.
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~StderrMuted() {
        // Flushed while still redirected, so that leftover library text does not appear on the
        // restored stderr.
        std::fflush(stderr);
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    StderrMuted(const StderrMuted&) = delete;
    StderrMuted& operator=(const StderrMuted&) = delete;

  private:
    int saved_ = -1;
};

#ifndef __EMSCRIPTEN__
// Shared by the process and filled by loadLoopbackFunctions(). render() may call renderSamples
// because loopback_ is true only for backends made after that load succeeded.
LPALCLOOPBACKOPENDEVICESOFT loopbackOpenDevice = nullptr;
LPALCISRENDERFORMATSUPPORTEDSOFT isRenderFormatSupported = nullptr;
LPALCRENDERSAMPLESSOFT renderSamples = nullptr;

[[nodiscard]] bool loadLoopbackFunctions() {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    loopbackOpenDevice = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    isRenderFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    return loopbackOpenDevice && isRenderFormatSupported && renderSamples;
}
#endif

// Takes charge of the device on failure: it is closed here, so callers just return and must not
// close it again.
ALCcontext* makeContext(ALCdevice* device, const ALCint* attributes, std::string& error) {
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        error = "cannot create an OpenAL context";
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    // Distance fall-off and panning blends are computed by the audio system.
    alDistanceModel(AL_NONE);
    return context;
}

}  // namespace

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::openDevice(std::string& error) {
    ALCdevice* device = nullptr;
    {
        const StderrMuted quiet;
        device = alcOpenDevice(nullptr);
    }
    if (!device) {
        error = "no audio output device";
        return nullptr;
    }
    ALCcontext* context = makeContext(device, nullptr, error);
    if (!context) return nullptr;
    return std::unique_ptr<OpenAlAudioBackend>(new OpenAlAudioBackend(device, context, false));
}

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::openLoopback([[maybe_unused]] int sampleRate,
                                                                     std::string& error) {
#ifdef __EMSCRIPTEN__
    error = "OpenAL loopback rendering is not available in the browser";
    return nullptr;
#else
    if (!loadLoopbackFunctions()) {
        error = "OpenAL loopback rendering (ALC_SOFT_loopback) is not available";
        return nullptr;
    }
    ALCdevice* device = loopbackOpenDevice(nullptr);
    if (!device) {
        error = "cannot open an OpenAL loopback device";
        return nullptr;
    }
    if (!isRenderFormatSupported(device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(device);
        error = "OpenAL loopback cannot render stereo float at " + std::to_string(sampleRate) + " Hz";
        return nullptr;
    }
    // Key and value pairs ended by a 0. The format must match render(), which passes interleaved
    // stereo floats.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 0};
    ALCcontext* context = makeContext(device, attributes, error);
    if (!context) return nullptr;
    return std::unique_ptr<OpenAlAudioBackend>(new OpenAlAudioBackend(device, context, true));
#endif
}

OpenAlAudioBackend::OpenAlAudioBackend(ALCdevice* device, ALCcontext* context, bool loopback)
    : device_(device), context_(context), loopback_(loopback) {
    sources_.reserve(kMaxVoices);
    busy_.reserve(kMaxVoices);
}

OpenAlAudioBackend::~OpenAlAudioBackend() {
    // The al calls below act on the current context. Sources go before buffers, because OpenAL
    // refuses to delete a buffer that is still attached to a source; the context is released
    // before it is destroyed, and the device closes last.
    alcMakeContextCurrent(context_);
    for (ALuint s : sources_) alSourceStop(s);
    if (!sources_.empty()) alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
    for (const auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

void OpenAlAudioBackend::render([[maybe_unused]] std::span<float> out) {
#ifdef __EMSCRIPTEN__
    // never a loopback device in the browser
#else
    if (!loopback_ || out.size() < 2) return;
    // The count is in stereo frames: 1024 floats are 512 frames.
    renderSamples(device_, out.data(), static_cast<ALCsizei>(out.size() / 2));
#endif
}

unsigned OpenAlAudioBackend::bufferFor(const AudioClipRef& clip) {
    if (const auto it = buffers_.find(clip.get()); it != buffers_.end()) return it->second;
    std::vector<std::int16_t> pcm(clip->samples().size());
    std::transform(clip->samples().begin(), clip->samples().end(), pcm.begin(), [](float v) {
        // Clamping first keeps loud samples from overflowing 16 bits: 1.5 becomes 32767, -1
        // becomes -32767 and 0.5 becomes 16384.
        return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    });
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // OpenAL positions only mono buffers; stereo clips play without a direction.
    alBufferData(buffer, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip->sampleRate());
    buffers_.emplace(clip.get(), buffer);
    // The cache is keyed by address, so the clip is kept alive; otherwise a new clip at the same
    // address could get the old buffer.
    keptClips_.push_back(clip);
    return buffer;
}

// Rejects kNoVoice and stopped voices, but cannot tell who owns a busy slot. Since start() reuses
// numbers, callers must forget a voice once they stop it.
bool OpenAlAudioBackend::validVoice(Voice voice) const {
    return voice >= 0 && static_cast<size_t>(voice) < sources_.size() && busy_[static_cast<size_t>(voice)];
}

AudioBackend::Voice OpenAlAudioBackend::start(const AudioClipRef& clip, float offsetSeconds,
                                              const VoiceSettings& settings) {
    if (!clip || clip->frameCount() == 0) return kNoVoice;
    // If no slot is free, the index equals sources_.size(), exactly where the new source is
    // appended below.
    auto free = std::find(busy_.begin(), busy_.end(), false);
    Voice voice = static_cast<Voice>(free - busy_.begin());
    if (free == busy_.end()) {
        if (sources_.size() >= kMaxVoices) return kNoVoice;  // dropped: heard by no one, timed as usual
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return kNoVoice;
        // Positions are relative to the listener, which matches directions given in listener
        // space.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        // The default maximum gain of 1 would cut off mixer boosts.
        alSourcef(source, AL_MAX_GAIN, AudioMixer::decibelsToGain(AudioMixer::kMaxDb));
        sources_.push_back(source);
        busy_.push_back(false);
    }
    const ALuint source = sources_[static_cast<size_t>(voice)];
    busy_[static_cast<size_t>(voice)] = true;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(bufferFor(clip)));
    // Applied before playing, so the first samples already have the right gain and pitch.
    update(voice, settings);
    alSourcef(source, AL_SEC_OFFSET, std::clamp(offsetSeconds, 0.0f, clip->length()));
    alSourcePlay(source);
    return voice;
}

void OpenAlAudioBackend::update(Voice voice, const VoiceSettings& settings) {
    if (!validVoice(voice)) return;
    const ALuint source = sources_[static_cast<size_t>(voice)];
    alSourcef(source, AL_GAIN, settings.gain);
    alSourcef(source, AL_PITCH, settings.pitch);
    alSourcei(source, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
    // OpenAL looks down -Z; our listener space looks along +Z.
    alSource3f(source, AL_POSITION, settings.direction.x, settings.direction.y, -settings.direction.z);
}

void OpenAlAudioBackend::setPaused(Voice voice, bool paused) {
    if (!validVoice(voice)) return;
    const ALuint source = sources_[static_cast<size_t>(voice)];
    if (paused) {
        alSourcePause(source);
    } else {
        // Resumes a paused source where it stopped, but OpenAL restarts one that is already
        // playing from the beginning.
        alSourcePlay(source);
    }
}

void OpenAlAudioBackend::stop(Voice voice) {
    if (!validVoice(voice)) return;
    const ALuint source = sources_[static_cast<size_t>(voice)];
    alSourceStop(source);
    // OpenAL lets the buffer change only on a source that is not playing or paused, so the stop
    // comes first. The source itself is kept for the next start().
    alSourcei(source, AL_BUFFER, 0);
    busy_[static_cast<size_t>(voice)] = false;
}

}  // namespace engine
