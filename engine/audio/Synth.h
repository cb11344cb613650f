#pragma once
/// A small offline synthesizer: notes and noise bursts are mixed into a float
/// buffer, which becomes an AudioClip. Deterministic: noise comes from a seeded
/// generator, never from the clock.
///
/// With `wrap` set, sound that runs past the end of the buffer is folded back
/// onto its start, so a music loop joins without a click.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class Synth {
  public:
    static constexpr int kSampleRate = 44100;

    enum class Wave { Sine, Triangle, Square, Saw, Noise };
    enum class Filter { None, LowPass, BandPass, HighPass };

    /// Shortest attack and release of any voice, seconds. A sound that jumps
    /// straight to (or from) its level is a step, heard as a click across the
    /// whole band; a few milliseconds of ramp keep even drum hits crisp.
    static constexpr float kMinEdge = 0.003f;

    /// Linear attack to full level, then an exponential fall towards `sustain`
    /// with time constant `decay` (seconds), held to the note's end, then a
    /// linear release to silence. Attack and release last at least `kMinEdge`.
    struct Envelope {
        float attack = 0.005f;
        float decay = 0.1f;
        float sustain = 0.7f;
        float release = 0.05f;
    };

    /// One voice. Frequencies glide exponentially from `freq` to `freqEnd`
    /// (0 = no glide) over the duration; the filter cutoff likewise.
    struct Note {
        float start = 0;  // seconds
        float duration = 0.1f;
        float freq = 440;  // Hz (ignored for noise)
        float freqEnd = 0;
        Wave wave = Wave::Sine;
        float gain = 0.5f;
        float pan = 0;  // -1 left .. 1 right (stereo buffers)
        Envelope env;
        Filter filter = Filter::None;
        float cutoff = 2000;
        float cutoffEnd = 0;
        float resonance = 0.7f;  // 0.5 (smooth) .. 4 (peaky)
        float vibratoHz = 0;
        float vibratoDepth = 0;  // fraction of the frequency
        float drive = 0;         // soft saturation amount, 0 = clean
    };

    Synth(float seconds, int channels, std::uint32_t seed, bool wrap = false);

    void add(const Note& note);
    /// A plucked string (Karplus-Strong): bright attack (ramped in over
    /// `kMinEdge`), natural decay, a short fade at the end.
    void pluck(float start, float freq, float duration, float gain, float pan = 0, float brightness = 0.5f);

    /// Scales the whole buffer so its peak is `peak`.
    void normalize(float peak);
    /// Soft saturation (tanh) of the whole buffer: rounds off rare peaks so the
    /// mix can be louder without clipping. 0 leaves the buffer as it is.
    void saturate(float drive);
    AudioClipRef finish(std::string name, float peak);

    float seconds() const { return seconds_; }
    const std::vector<float>& samples() const { return samples_; }

  private:
    struct PanGains {
        float left, right;
    };
    static PanGains panGains(float pan);
    float nextNoise();
    void mix(size_t frame, float value, const PanGains& pan);

    float seconds_;
    int channels_;
    bool wrap_;
    size_t frames_;
    std::uint32_t noiseState_;
    std::vector<float> samples_;
};

}  // namespace engine
