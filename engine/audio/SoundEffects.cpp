/*
 * Renders twelve short mono effects by synthesis. make() finds the recipe function for a name;
 * that function builds a Synth of fixed length and seed, layers notes into it, and finish() scales
 * the sum and wraps it as a clip. Gains inside a recipe therefore set only the balance between
 * layers, while the peak given to finish() sets the loudness. The layers of a recipe share one
 * noise generator, so reordering noise layers changes the sound even with the same seed. These
 * buffers do not wrap, so a layer that runs past the end is cut off.
 */
#include "engine/audio/SoundEffects.h"

#include <map>
#include <string>

#include "engine/audio/Synth.h"

namespace engine {

namespace {

using W = Synth::Wave;
using F = Synth::Filter;
using Env = Synth::Envelope;

/// Percussive envelope: instant attack, exponential fall to silence.
Env hit(float decay, float release = 0.02f) {
    // The decay is a time constant, not a length: the level drops to about 37% in each such
    // period. The release then ramps down whatever is left after the note's duration, so
    // hit(0.03f) on a 0.08 s note ends near 8% and fades out over 0.02 s. The walker in Synth
    // raises this attack to kMinEdge.
    return {.attack = 0.001f, .decay = decay, .sustain = 0, .release = release};
}

// Bow release: a bright string twang under an airy whoosh that falls in pitch.
AudioClipRef arrowShot() {
    // A layer needs its start, duration and release to fit the buffer. The longest here takes 0.28
    // + 0.12 = 0.40 s of the 0.45 s; repeat the sum when changing a time.
    Synth s(0.45f, 1, 11);
    // Noise has no pitch of its own, so the sliding band-pass cutoff makes the fall. The 25 ms
    // attack lets the string, which ramps in over 3 ms, be heard first.
    s.add({.duration = 0.28f,
           .wave = W::Noise,
           .gain = 0.9f,
           .env = {.attack = 0.025f, .decay = 0.1f, .sustain = 0, .release = 0.12f},
           .filter = F::BandPass,
           .cutoff = 3200,
           .cutoffEnd = 700,
           .resonance = 1.6f});
    // The arguments are start, frequency, duration, gain, pan and brightness.
    s.pluck(0, 196.0f, 0.35f, 0.55f, 0, 0.75f);
    s.add({.duration = 0.08f, .freq = 160, .freqEnd = 90, .gain = 0.35f, .env = hit(0.03f)});
    return s.finish("SeArrowShot", 0.85f);
}

// Feet on the ground: a short falling thump with a little grit.
AudioClipRef landing() {
    Synth s(0.3f, 1, 12);
    s.add({.duration = 0.22f, .freq = 120, .freqEnd = 45, .gain = 0.9f, .env = hit(0.06f, 0.05f)});
    s.add({.duration = 0.08f,
           .wave = W::Noise,
           .gain = 0.45f,
           .env = hit(0.025f),
           .filter = F::LowPass,
           .cutoff = 900,
           .cutoffEnd = 250});
    return s.finish("SeLanding", 0.8f);
}

// Into the water: a washing noise burst and a few rising bubbles.
AudioClipRef splash() {
    Synth s(0.8f, 1, 13);
    s.add({.duration = 0.55f,
           .wave = W::Noise,
           .gain = 0.7f,
           .env = {.attack = 0.005f, .decay = 0.16f, .sustain = 0, .release = 0.2f},
           .filter = F::LowPass,
           .cutoff = 5200,
           .cutoffEnd = 700,
           .resonance = 0.6f});
    s.add({.start = 0.04f,
           .duration = 0.45f,
           .wave = W::Noise,
           .gain = 0.45f,
           .env = {.attack = 0.02f, .decay = 0.2f, .sustain = 0, .release = 0.15f},
           .filter = F::BandPass,
           .cutoff = 1600,
           .cutoffEnd = 450,
           .resonance = 1.2f});
    // Pairs of start time in seconds and starting frequency in Hz. The last bubble is over at 0.5
    // + 0.045 + 0.01 = 0.555 s, well inside the buffer.
    const float bubbles[][2] = {{0.09f, 520}, {0.16f, 760}, {0.24f, 610},
                                {0.31f, 940}, {0.4f, 700},  {0.5f, 1050}};
    for (const auto& b : bubbles) {
        // The pitch climbs by a factor of 1.7 within 45 ms, so the first bubble runs from 520 to
        // 884 Hz.
        s.add({.start = b[0],
               .duration = 0.045f,
               .freq = b[1],
               .freqEnd = b[1] * 1.7f,
               .gain = 0.18f,
               .env = {.attack = 0.004f, .decay = 0.02f, .sustain = 0, .release = 0.01f}});
    }
    return s.finish("SeSplash", 0.8f);
}

// A springy upward "boing".
AudioClipRef jump() {
    Synth s(0.3f, 1, 14);
    // Vibrato multiplies the upward glide, swinging the pitch 1.5% to either side about three
    // times during the held 0.18 s.
    s.add({.duration = 0.18f,
           .freq = 260,
           .freqEnd = 640,
           .wave = W::Square,
           .gain = 0.35f,
           .env = {.attack = 0.004f, .decay = 0.1f, .sustain = 0.4f, .release = 0.08f},
           .filter = F::LowPass,
           .cutoff = 2400,
           .vibratoHz = 18,
           .vibratoDepth = 0.015f});
    // A plain sine exactly one octave below the square wave, at both ends of the glide, gives it
    // body. Change both layers together or they drift out of tune.
    s.add({.duration = 0.18f,
           .freq = 130,
           .freqEnd = 320,
           .gain = 0.35f,
           .env = {.attack = 0.004f, .decay = 0.1f, .sustain = 0.3f, .release = 0.08f}});
    return s.finish("SeJump", 0.65f);
}

// The coin chime: B5 then a ringing E6 with a bell overtone.
AudioClipRef getCoin() {
    Synth s(0.7f, 1, 15);
    // With a sustain of 1 the decay has no effect: the note stays at full level until its 10 ms
    // release, which overlaps the start of the next note at 0.07 s.
    s.add({.duration = 0.07f,
           .freq = 987.77f,
           .wave = W::Triangle,
           .gain = 0.45f,
           .env = {.attack = 0.002f, .decay = 1.0f, .sustain = 1, .release = 0.01f}});
    // Most of the ring is the release. The level is still about 63% when the 0.12 s duration ends,
    // and then takes 0.45 s to reach zero.
    s.add({.start = 0.07f,
           .duration = 0.12f,
           .freq = 1318.51f,
           .wave = W::Triangle,
           .gain = 0.5f,
           .env = {.attack = 0.002f, .decay = 0.25f, .sustain = 0, .release = 0.45f}});
    // Twice the frequency of the note above, started with it, so the two fuse into one bell tone.
    s.add({.start = 0.07f, .duration = 0.1f, .freq = 2637.02f, .gain = 0.12f, .env = hit(0.12f, 0.3f)});
    return s.finish("SeGetCoin", 0.7f);
}

// A sparkling rising arpeggio, C6 E6 G6 C7.
AudioClipRef getItem() {
    Synth s(0.7f, 1, 16);
    const float notes[] = {1046.5f, 1318.51f, 1567.98f, 2093.0f};
    for (int i = 0; i < 4; ++i) {
        const float start = 0.06f * static_cast<float>(i);
        // The last note decays more slowly, so it enters its release at about 80% of full level
        // where the earlier ones are near 62%, and rings out as the end of the phrase.
        const float ring = i == 3 ? 0.25f : 0.12f;
        s.add({.start = start, .duration = 0.06f, .freq = notes[i], .gain = 0.35f, .env = hit(ring, 0.3f)});
        // A quiet layer one octave up adds the sparkle; it decays in half the time, leaving the
        // plain sine to ring.
        s.add({.start = start,
               .duration = 0.06f,
               .freq = notes[i] * 2,
               .wave = W::Triangle,
               .gain = 0.08f,
               .env = hit(ring * 0.5f, 0.2f)});
    }
    return s.finish("SeGetItem", 0.7f);
}

// A heavy body blow: a saturated low drop, a dull noise crack and a click.
AudioClipRef impact() {
    Synth s(0.45f, 1, 17);
    // Drive flattens the wave tops, which adds overtones that keep a drop from 95 to 40 Hz audible
    // on small speakers.
    s.add(
        {.duration = 0.3f, .freq = 95, .freqEnd = 40, .gain = 1.0f, .env = hit(0.12f, 0.08f), .drive = 0.6f});
    s.add({.duration = 0.12f,
           .wave = W::Noise,
           .gain = 0.7f,
           .env = hit(0.05f),
           .filter = F::LowPass,
           .cutoff = 2500,
           .cutoffEnd = 300});
    s.add({.duration = 0.02f,
           .wave = W::Noise,
           .gain = 0.3f,
           .env = hit(0.006f, 0.005f),
           .filter = F::HighPass,
           .cutoff = 3000});
    return s.finish("SeImpact", 0.9f);
}

// A soft, rounded "bonk" for runners bumping into each other.
AudioClipRef impactNpc() {
    Synth s(0.25f, 1, 18);
    s.add({.duration = 0.15f, .freq = 240, .freqEnd = 140, .gain = 0.7f, .env = hit(0.05f, 0.04f)});
    // One octave above the sine throughout the glide, and shorter, so it colours only the start.
    s.add({.duration = 0.1f,
           .freq = 480,
           .freqEnd = 280,
           .wave = W::Triangle,
           .gain = 0.25f,
           .env = hit(0.03f)});
    s.add({.duration = 0.04f,
           .wave = W::Noise,
           .gain = 0.3f,
           .env = hit(0.012f),
           .filter = F::LowPass,
           .cutoff = 1200});
    return s.finish("SeImpactNpc", 0.75f);
}

// A blast: crackling noise with a closing filter over a deep boom and a rumbling tail.
AudioClipRef explosion() {
    Synth s(1.6f, 1, 19);
    // The cutoff falls exponentially, so halfway through the duration it is near 670 Hz, not
    // midway between 3200 and 140. Drive acts before the envelope, so the crackle stays equally
    // rough as it fades.
    s.add({.duration = 1.15f,
           .wave = W::Noise,
           .gain = 1.0f,
           .env = {.attack = 0.003f, .decay = 0.4f, .sustain = 0, .release = 0.35f},
           .filter = F::LowPass,
           .cutoff = 3200,
           .cutoffEnd = 140,
           .resonance = 0.8f,
           .drive = 1.0f});
    s.add(
        {.duration = 0.9f, .freq = 70, .freqEnd = 28, .gain = 0.9f, .env = hit(0.35f, 0.2f), .drive = 0.4f});
    s.add({.duration = 0.25f,
           .wave = W::Noise,
           .gain = 0.5f,
           .env = hit(0.08f),
           .filter = F::BandPass,
           .cutoff = 1900,
           .cutoffEnd = 700,
           .resonance = 1.4f});
    // The 80 ms attack brings the rumble in behind the blast. It ends at 0.05 + 1.2 + 0.3 = 1.55
    // s, close to the end of the 1.6 s buffer.
    s.add({.start = 0.05f,
           .duration = 1.2f,
           .wave = W::Noise,
           .gain = 0.6f,
           .env = {.attack = 0.08f, .decay = 0.5f, .sustain = 0, .release = 0.3f},
           .filter = F::LowPass,
           .cutoff = 220});
    return s.finish("SeExplosion", 0.95f);
}

// A short, crisp UI tick.
AudioClipRef uiClick() {
    Synth s(0.1f, 1, 20);
    s.add({.duration = 0.05f, .freq = 1800, .freqEnd = 1200, .gain = 0.6f, .env = hit(0.012f, 0.02f)});
    s.add({.duration = 0.05f, .freq = 900, .gain = 0.3f, .env = hit(0.02f, 0.02f)});
    s.add({.duration = 0.01f,
           .wave = W::Noise,
           .gain = 0.2f,
           .env = hit(0.003f, 0.004f),
           .filter = F::HighPass,
           .cutoff = 4000});
    return s.finish("SeUiBtnClick", 0.6f);
}

// Back out: two soft tones stepping down, G5 to C5.
AudioClipRef uiCancel() {
    Synth s(0.32f, 1, 21);
    s.add({.duration = 0.07f,
           .freq = 783.99f,
           .wave = W::Triangle,
           .gain = 0.45f,
           .env = {.attack = 0.003f, .decay = 0.08f, .sustain = 0.5f, .release = 0.03f}});
    // Starts 10 ms before the first tone's release ends at 0.10 s, so the step down has no gap.
    s.add({.start = 0.09f,
           .duration = 0.1f,
           .freq = 523.25f,
           .wave = W::Triangle,
           .gain = 0.45f,
           .env = {.attack = 0.003f, .decay = 0.1f, .sustain = 0.3f, .release = 0.12f}});
    return s.finish("SeUiBtnCancel", 0.5f);
}

// Not allowed: two low, slightly dissonant buzzes.
AudioClipRef uiError() {
    Synth s(0.35f, 1, 22);
    // The first buzz is silent by 0.125 s, which leaves 25 ms of quiet before the second.
    for (float start : {0.0f, 0.15f}) {
        s.add({.start = start,
               .duration = 0.1f,
               .freq = 196,
               .wave = W::Square,
               .gain = 0.35f,
               .env = {.attack = 0.003f, .decay = 0.2f, .sustain = 0.8f, .release = 0.025f},
               .filter = F::LowPass,
               .cutoff = 1300});
        // 185 Hz against the square's 196 Hz beats about 11 times a second, which is heard as
        // roughness.
        s.add({.start = start,
               .duration = 0.1f,
               .freq = 185,
               .wave = W::Saw,
               .gain = 0.2f,
               .env = {.attack = 0.003f, .decay = 0.2f, .sustain = 0.8f, .release = 0.025f},
               .filter = F::LowPass,
               .cutoff = 1100});
    }
    return s.finish("SeUiBtnError", 0.45f);
}

}  // namespace

AudioClipRef SoundEffects::make(std::string_view name) {
    // Built once, on the first call. The keys repeat the names passed to finish(), so a rename has
    // to touch both. The transparent std::less<> lets find() take the string_view without building
    // a string.
    static const std::map<std::string, AudioClipRef (*)(), std::less<>> recipes = {
        {"SeArrowShot", arrowShot}, {"SeLanding", landing},      {"SeSplash", splash},
        {"SeJump", jump},           {"SeGetCoin", getCoin},      {"SeGetItem", getItem},
        {"SeImpact", impact},       {"SeImpactNpc", impactNpc},  {"SeExplosion", explosion},
        {"SeUiBtnClick", uiClick},  {"SeUiBtnCancel", uiCancel}, {"SeUiBtnError", uiError}};
    const auto it = recipes.find(name);
    // The recipe runs again on each call and nothing is cached here. Fixed seeds make repeated
    // calls give the same samples.
    return it == recipes.end() ? nullptr : it->second();
}

}  // namespace engine
