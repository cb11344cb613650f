#pragma once
/// A sound held in memory: interleaved float samples in [-1, 1] at a sample
/// rate, mono (effects, positioned in the world) or stereo (music).
///
/// Clips are immutable and shared: hold an `AudioClipRef`. Scene data names a
/// clip by its library name ("SeArrowShot", "bgm_stage1"); null or "" is no clip.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/FieldCodec.h"

namespace engine {

class AudioClip {
  public:
    /// `samples` holds frameCount * channels values, channel-interleaved.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    size_t frameCount() const { return samples_.size() / static_cast<size_t>(channels_); }
    /// Length in seconds at pitch 1.
    float length() const { return static_cast<float>(frameCount()) / static_cast<float>(sampleRate_); }
    const std::vector<float>& samples() const { return samples_; }

    /// Writes a 16-bit PCM WAV file. Returns "" or the error.
    [[nodiscard]] std::string saveWav(const std::string& path) const;

  private:
    std::string name_;
    int sampleRate_;
    int channels_;
    std::vector<float> samples_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

/// Clips are read from data by library name (see ClipLibrary); an unknown name
/// fails the load with the file and field.
template <>
struct FieldCodec<AudioClipRef> {
    [[nodiscard]] static bool read(const Json& j, AudioClipRef& out, LoadContext& ctx);
    static void write(const AudioClipRef& clip, Json& out);
};

}  // namespace engine
