/*
 * Mixes voices sample by sample into one interleaved float buffer. For a note, add() runs an
 * oscillator or noise through the filter, drive, gain and envelope, and mix() sums the result into
 * the buffer; pluck() feeds mix() from a decaying delay line instead. finish() then normalises the
 * sum and makes the clip, so voices must be added before it. The noise state carries over from one
 * voice to the next, which makes the result depend on the order of calls as well as the seed.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kRate = static_cast<float>(Synth::kSampleRate);

/// Walks an Envelope one sample at a time without calling exp() per sample.
class EnvelopeWalker {
  public:
    // The exponential becomes one constant factor per frame: a decay of 0.1 s is 4410 frames, and
    // exp(-1/4410) multiplied 4410 times gives 1/e. A decay of 0 gives a factor of 0, so the level
    // drops to sustain one frame after the attack. The walker keeps a reference to the envelope,
    // which must outlive it.
    EnvelopeWalker(const Synth::Envelope& env, float duration)
        : env_(env),
          attackFrames_(edgeFrames(env.attack)),
          endFrame_(static_cast<size_t>(duration * kRate)),
          releaseFrames_(edgeFrames(env.release)),
          fallPerFrame_(env.decay > 0 ? std::exp(-1.0f / (env.decay * kRate)) : 0.0f) {}

    /// The level at frame `i`; call with i = 0, 1, 2, ... in order.
    float next(size_t i) {
        if (i < endFrame_) {
            // The last held level is remembered because the release starts from it. A note that
            // ends in mid-attack thus fades from where it got to, without a jump.
            held_ = heldLevel(i);
            return held_;
        }
        const size_t intoRelease = i - endFrame_;
        return intoRelease >= releaseFrames_
                   ? 0.0f
                   : held_ * (1.0f - static_cast<float>(intoRelease) / static_cast<float>(releaseFrames_));
    }

  private:
    static size_t edgeFrames(float seconds) {
        // At least 132 frames (0.003 s at 44100 Hz), so the divisions by these counts never see
        // zero.
        return static_cast<size_t>(std::max(seconds, Synth::kMinEdge) * kRate);
    }

    float heldLevel(size_t i) {
        if (i < attackFrames_) return static_cast<float>(i) / static_cast<float>(attackFrames_);
        const float level = env_.sustain + (1.0f - env_.sustain) * fall_;
        // The fall advances once per call, not from `i`, so skipping or repeating a frame would
        // bend the curve.
        fall_ *= fallPerFrame_;
        return level;
    }

    const Synth::Envelope& env_;
    size_t attackFrames_;
    size_t endFrame_;
    size_t releaseFrames_;
    float fallPerFrame_;
    float fall_ = 1.0f;
    float held_ = 0.0f;
};

/// Exponential glide from `from` to `to` (0 = none) over `duration`.
float glide(float from, float to, float t, float duration) {
    // Equal times give equal ratios: from 100 to 400 Hz, the halfway point is 200 Hz. The exponent
    // stops at 1, so the target holds through the release. `from` must be above zero when `to` is.
    if (to <= 0 || duration <= 0) return from;
    return from * std::pow(to / from, std::min(t / duration, 1.0f));
}

/// Band-limited step correction, so square and saw waves do not alias harshly.
float polyBlep(float phase, float step) {
    // `phase` lies in [0, 1) and `step` is the phase advance per sample. The correction runs from
    // -1 up to 0 just after the wrap, and from 0 up to 1 just before it. A saw at phase 0 becomes
    // -1 - (-1) = 0, halfway through its jump.
    if (phase < step) {
        const float x = phase / step;
        return x + x - x * x - 1.0f;
    }
    if (phase > 1.0f - step) {
        const float x = (phase - 1.0f) / step;
        return x * x + x + x + 1.0f;
    }
    return 0.0f;
}

float oscillator(Synth::Wave wave, float phase, float step) {
    switch (wave) {
        case Synth::Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Synth::Wave::Triangle:
            return 4.0f * std::abs(phase - 0.5f) - 1.0f;
        case Synth::Wave::Square: {
            float v = phase < 0.5f ? 1.0f : -1.0f;
            // A square jumps twice per cycle: up at phase 0, where the correction is added, and
            // down at 0.5, where it is subtracted using a phase shifted by half a cycle.
            v += polyBlep(phase, step);
            v -= polyBlep(std::fmod(phase + 0.5f, 1.0f), step);
            return v;
        }
        case Synth::Wave::Saw:
            return 2.0f * phase - 1.0f - polyBlep(phase, step);
        // Noise has no phase; add() draws it from nextNoise() and does not come here.
        case Synth::Wave::Noise:
            return 0.0f;
    }
    return 0.0f;
}

/// A state-variable filter (trapezoidal form): stable at any cutoff.
class StateVariableFilter {
  public:
    void setCutoff(float hz, float resonance) {
        // tan() grows without bound towards half the sample rate, so the cutoff is held to 19845
        // Hz at most. Only coefficients change here; the filter's memory stays, which lets the
        // cutoff move during a note.
        const float g = std::tan(std::numbers::pi_v<float> * std::clamp(hz, 10.0f, kRate * 0.45f) / kRate);
        // Damping is the inverse of resonance: 0.5 gives 2, 4 gives 0.25. The band-pass output is
        // not rescaled, so its gain at the cutoff equals the resonance.
        k_ = 1.0f / std::max(resonance, 0.1f);
        a1_ = 1.0f / (1.0f + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    float process(float x, Synth::Filter mode) {
        const float v3 = x - ic2_;
        const float v1 = a1_ * ic1_ + a2_ * v3;
        const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        switch (mode) {
            case Synth::Filter::LowPass:
                return v2;
            case Synth::Filter::BandPass:
                return v1;
            case Synth::Filter::HighPass:
                return x - k_ * v1 - v2;
            case Synth::Filter::None:
                return x;
        }
        return x;
    }

  private:
    float k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0;
    float ic1_ = 0, ic2_ = 0;
};

/// tanh by a rational (Pade) fit: close for |x| < 3, saturating to 1 beyond.
float fastTanh(float x) {
    // The fit reaches exactly 1 at x = 3 (3 * 36 / 108), so the clamp joins it without a step.
    if (x > 3.0f) return 1.0f;
    if (x < -3.0f) return -1.0f;
    const float x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

}  // namespace

// Members initialise in declaration order, so channels_ and frames_ are ready when samples_ is
// sized. A zero seed is replaced because xorshift would stay at zero for ever.
Synth::Synth(float seconds, int channels, std::uint32_t seed, bool wrap)
    : seconds_(seconds),
      channels_(std::clamp(channels, 1, 2)),
      wrap_(wrap),
      frames_(static_cast<size_t>(std::lround(seconds * kRate))),
      noiseState_(seed ? seed : 0x9e3779b9u),
      samples_(frames_ * static_cast<size_t>(channels_), 0.0f) {}

float Synth::nextNoise() {
    // xorshift32: cheap, deterministic, good enough for audio noise.
    noiseState_ ^= noiseState_ << 13;
    noiseState_ ^= noiseState_ >> 17;
    noiseState_ ^= noiseState_ << 5;
    // The state spans 32 bits, so dividing by 2^31 and subtracting 1 maps it onto -1 to 1.
    return static_cast<float>(noiseState_) / 2147483648.0f - 1.0f;
}

Synth::PanGains Synth::panGains(float pan) {
    // Equal-power pan, normalised so a centred voice keeps its level per channel.
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * std::numbers::pi_v<float> / 4.0f;
    // At centre both gains are cos(45°) * sqrt(2) = 1. Hard left gives 1.41 and 0, keeping the sum
    // of squares at 2.
    return {std::cos(angle) * std::numbers::sqrt2_v<float>, std::sin(angle) * std::numbers::sqrt2_v<float>};
}

void Synth::mix(size_t frame, float value, const PanGains& pan) {
    if (frame >= frames_) {
        // Without wrap the overrun is dropped. With it, frame 1005 of a 1000-frame buffer lands on
        // frame 5; the zero test guards the modulo.
        if (!wrap_ || frames_ == 0) return;
        frame %= frames_;
    }
    if (channels_ == 1) {
        samples_[frame] += value;
        return;
    }
    samples_[2 * frame] += value * pan.left;
    samples_[2 * frame + 1] += value * pan.right;
}

void Synth::add(const Note& note) {
    const auto first = static_cast<size_t>(std::lround(std::max(note.start, 0.0f) * kRate));
    // Covers the release too, with the same minimum as the walker, so the voice reaches silence
    // before the loop stops.
    const auto count = static_cast<size_t>((note.duration + std::max(note.env.release, kMinEdge)) * kRate);
    const bool glidingCutoff = note.cutoffEnd > 0;
    StateVariableFilter filter;
    filter.setCutoff(note.cutoff, note.resonance);
    // Scales the curve so that an input of 1 stays at 1. With drive 0.6, an input of 0.5 rises to
    // about 0.72: quiet parts are lifted and peaks stay put.
    const float driveNorm = note.drive > 0 ? 1.0f / std::tanh(1.0f + note.drive) : 1.0f;
    const PanGains pan = panGains(note.pan);
    EnvelopeWalker envelope(note.env, note.duration);
    const bool gliding = note.freqEnd > 0 || note.vibratoDepth > 0;
    float step = note.freq / kRate;
    float phase = 0;
    for (size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        if (gliding) {
            float freq = glide(note.freq, note.freqEnd, t, note.duration);
            if (note.vibratoDepth > 0)
                freq *= 1.0f + note.vibratoDepth * std::sin(kTwoPi * note.vibratoHz * t);
            step = freq / kRate;
        }
        float v = note.wave == Wave::Noise ? nextNoise() : oscillator(note.wave, phase, step);
        // Phase is accumulated, not computed from the time, so a changing frequency never makes
        // the wave jump. The floor keeps it in the range the oscillator expects.
        phase += step;
        phase -= std::floor(phase);
        if (note.filter != Filter::None) {
            // Re-tuning every 32 samples is inaudible and keeps tan() off the hot path.
            if (glidingCutoff && i % 32 == 0) {
                filter.setCutoff(glide(note.cutoff, note.cutoffEnd, t, note.duration), note.resonance);
            }
            v = filter.process(v, note.filter);
        }
        if (note.drive > 0) v = std::tanh(v * (1.0f + note.drive)) * driveNorm;
        mix(first + i, v * note.gain * envelope.next(i), pan);
    }
}

void Synth::pluck(float start, float freq, float duration, float gain, float pan, float brightness) {
    // The delay line holds one cycle in whole samples, so pitch is rounded: 196 Hz gives 225
    // samples, while 1000 Hz gives 44 and sounds at about 1002 Hz. `freq` must be above zero.
    const auto period = static_cast<size_t>(std::max(2.0f, std::round(kRate / freq)));
    std::vector<float> line(period);
    // A noise burst, softened by `brightness`, excites the string.
    float smooth = 0;
    const float keep = std::clamp(brightness, 0.05f, 1.0f);
    for (float& s : line) {
        smooth += keep * (nextNoise() - smooth);
        s = smooth;
    }
    // Loss per pass so the string has died away (-60 dB) by the end of `duration`.
    const float loss = std::pow(0.001f, 1.0f / std::max(duration * freq, 1.0f));
    const auto first = static_cast<size_t>(std::lround(std::max(start, 0.0f) * kRate));
    const auto count = static_cast<size_t>(duration * kRate);
    const size_t fadeFrames = static_cast<size_t>(0.01f * kRate);
    const size_t attackFrames = static_cast<size_t>(kMinEdge * kRate);
    const PanGains gains = panGains(pan);
    size_t at = 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t after = at + 1 == period ? 0 : at + 1;
        const float out = line[at];
        // Averaging neighbours dulls the string a little on each pass, so high overtones die
        // first. `out` was read before this overwrites it.
        line[at] = loss * 0.5f * (out + line[after]);
        at = after;
        // Adding on the left avoids an unsigned underflow when the string is shorter than the
        // 441-frame fade.
        float fade = i + fadeFrames > count ? static_cast<float>(count - i) / fadeFrames : 1.0f;
        if (i < attackFrames) fade *= static_cast<float>(i) / static_cast<float>(attackFrames);
        mix(first + i, out * gain * fade, gains);
    }
}

void Synth::normalize(float peak) {
    float loudest = 0;
    for (float s : samples_) loudest = std::max(loudest, std::abs(s));
    // A silent buffer has no peak to scale and would divide by zero.
    if (loudest <= 0) return;
    const float scale = peak / loudest;
    for (float& s : samples_) s *= scale;
}

void Synth::saturate(float drive) {
    if (drive <= 0) return;
    // Keeps full scale at full scale: with drive 2, an input of 1 stays 1 and 0.5 becomes about
    // 0.79.
    const float norm = 1.0f / fastTanh(drive);
    for (float& s : samples_) s = fastTanh(s * drive) * norm;
}

AudioClipRef Synth::finish(std::string name, float peak) {
    // Scales the Synth's own buffer, so samples() shows the normalised mix afterwards.
    normalize(peak);
    return std::make_shared<AudioClip>(std::move(name), kSampleRate, channels_, samples_);
}

}  // namespace engine
