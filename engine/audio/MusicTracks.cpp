/*
 * Writes each built-in music loop note by note into a synthesizer and returns the mixed result as
 * a clip. A Song holds the data: tempo, groove, one chord per bar and one melody list per bar.
 * make() looks up the function that builds the Song, and an Arranger walks the bars, adding pads,
 * bass, arpeggio, drums and melody to one shared Synth. Positions are written in bars and beats
 * and become seconds only in at(), so a tempo change moves all parts together.
 */
#include "engine/audio/MusicTracks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/Synth.h"

namespace engine {

namespace {

using W = Synth::Wave;
using F = Synth::Filter;

constexpr int kBars = 8;
constexpr int kBeatsPerBar = 4;

/// A chord as a root pitch class (0 = C) and the intervals above it.
struct Chord {
    int root;
    std::vector<int> intervals;
};
const std::vector<int> kMajor{0, 4, 7};
const std::vector<int> kMinor{0, 3, 7};

/// One melody note: start beat within the bar, length in beats, MIDI pitch.
struct MelodyNote {
    float beat;
    float beats;
    int pitch;
};

// Selects both the drum pattern and the bass rhythm, so a new value needs a case in drums() and a
// pattern in bass().
enum class Groove { Pop, Drive, Dance };

struct Song {
    const char* name;
    int bpm;
    Groove groove;
    std::uint32_t seed;
    // Both lists are indexed by bar without a bounds check, so each needs at least kBars entries.
    // An empty inner melody list is a bar without lead.
    std::vector<Chord> chords;                    // one per bar
    std::vector<std::vector<MelodyNote>> melody;  // one list per bar
    bool sixteenthArp;
};

// Twelve semitones double the frequency: pitch 69 gives 440 Hz, 81 gives 880 Hz and 57 gives 220
// Hz.
float midiToHz(int pitch) { return 440.0f * std::pow(2.0f, static_cast<float>(pitch - 69) / 12.0f); }

/// The chord's notes in close position between `low` (inclusive) and low + 12.
std::vector<int> voicing(const Chord& c, int low) {
    std::vector<int> notes;
    for (int interval : c.intervals) {
        // The remainder of a negative number is negative in C++, hence the extra + 12 and second %
        // 12. For F major (root 5) and low 55, the root gives -50 % 12 = -2, then 10, so 65; the
        // other tones give 57 and 60, sorted to 57, 60, 65.
        int n = low + ((c.root + interval - low) % 12 + 12) % 12;
        notes.push_back(n);
    }
    std::sort(notes.begin(), notes.end());
    return notes;
}

class Arranger {
  public:
    // The synth gets the exact length of the loop: at 120 bpm a beat is 0.5 s, so 8 bars of 4
    // beats take 16 s.
    explicit Arranger(const Song& song)
        : song_(song),
          beat_(60.0f / static_cast<float>(song.bpm)),
          synth_(beat_ * kBeatsPerBar * kBars, 2, song.seed, true) {}

    AudioClipRef arrange() {
        for (int bar = 0; bar < kBars; ++bar) {
            const Chord& chord = song_.chords[static_cast<size_t>(bar)];
            pads(bar, chord);
            bass(bar, chord);
            arpeggio(bar, chord);
            drums(bar);
            melody(bar);
        }
        // The level steps work on the whole mix, so they must follow the last bar. Normalizing
        // comes first so that the saturation does not depend on how loudly the parts happened to
        // add up.
        synth_.normalize(1.0f);
        synth_.saturate(1.4f);
        return synth_.finish(song_.name, 0.85f);
    }

  private:
    // Bar 2, beat 1.5 at 120 bpm is (8 + 1.5) * 0.5 = 4.75 s; bars and beats both count from 0.
    float at(int bar, float beat) const { return (static_cast<float>(bar * kBeatsPerBar) + beat) * beat_; }

    // Warm sustained chords: two slightly detuned, filtered saws per note, spread wide.
    void pads(int bar, const Chord& chord) {
        const float length = beat_ * kBeatsPerBar;
        int i = 0;
        for (int pitch : voicing(chord, 55)) {
            const float hz = midiToHz(pitch);
            // The three notes of a triad sit at -0.5, 0 and 0.5. The lower-tuned saw then moves
            // 0.25 left and the higher one 0.25 right, so the chord spans -0.75 to 0.75. A fourth
            // chord tone would land at 1.25.
            const float pan = 0.5f * static_cast<float>(i - 1);
            for (float detune : {0.997f, 1.003f}) {
                synth_.add({.start = at(bar, 0),
                            .duration = length,
                            .freq = hz * detune,
                            .wave = W::Saw,
                            .gain = 0.05f,
                            .pan = detune < 1 ? pan - 0.25f : pan + 0.25f,
                            .env = {.attack = 0.25f, .decay = 0.6f, .sustain = 0.75f, .release = 0.45f},
                            .filter = F::LowPass,
                            .cutoff = 1400,
                            .resonance = 0.6f});
            }
            ++i;
        }
    }

    // Root-note bass in eighths, pushed on the offbeats of each groove.
    void bass(int bar, const Chord& chord) {
        // Roots 0 to 11 map to pitches 36 to 47; nothing wraps here, unlike in voicing().
        const int root = 36 + chord.root;
        // The Dance pattern leaves the whole beats free, because drums() puts a kick on each of
        // them.
        const std::vector<float> pattern =
            song_.groove == Groove::Dance   ? std::vector<float>{0.5f, 1.5f, 2.5f, 3.5f}
            : song_.groove == Groove::Drive ? std::vector<float>{0, 0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f}
                                            : std::vector<float>{0, 1.5f, 2, 3, 3.5f};
        for (float beat : pattern) {
            // Pop lifts the last eighth of the bar by an octave, for example 36 to 48. The exact
            // float comparison works because 3.5 is representable and comes straight from the
            // pattern.
            const int pitch = (beat == 3.5f && song_.groove == Groove::Pop) ? root + 12 : root;
            synth_.add({.start = at(bar, beat),
                        .duration = beat_ * 0.42f,
                        .freq = midiToHz(pitch),
                        .wave = W::Triangle,
                        .gain = 0.32f,
                        .env = {.attack = 0.004f, .decay = 0.18f, .sustain = 0.55f, .release = 0.06f},
                        .filter = F::LowPass,
                        .cutoff = 700});
            // A second, unfiltered layer doubles each note; its wave is the synth's default.
            synth_.add({.start = at(bar, beat),
                        .duration = beat_ * 0.42f,
                        .freq = midiToHz(pitch),
                        .gain = 0.25f,
                        .env = {.attack = 0.004f, .decay = 0.25f, .sustain = 0.6f, .release = 0.06f}});
        }
    }

    // Plucked chord tones climbing and falling, alternating sides.
    void arpeggio(int bar, const Chord& chord) {
        std::vector<int> tones = voicing(chord, 67);
        // The lowest tone is repeated an octave up to make four steps. C major from 67 gives 67,
        // 72, 76 and then 79.
        tones.push_back(tones.front() + 12);
        const int steps = song_.sixteenthArp ? 16 : 8;
        const float stepBeats = static_cast<float>(kBeatsPerBar) / static_cast<float>(steps);
        // Indices into tones. With eight steps only the first half is used, up and down once;
        // sixteen steps play the full row. The modulo below keeps the index valid for chords with
        // fewer tones.
        const int order[] = {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 2, 1, 3};
        for (int i = 0; i < steps; ++i) {
            const int pitch = tones[static_cast<size_t>(order[i % 16]) % tones.size()];
            const float pan = i % 2 == 0 ? -0.45f : 0.45f;
            // Each pluck is given 1.2 beats, longer than a step of 0.5 or 0.25 beats, so
            // neighbouring notes overlap. The accent on every fourth step falls every two beats
            // with eighths and on each beat with sixteenths.
            synth_.pluck(at(bar, stepBeats * static_cast<float>(i)), midiToHz(pitch), beat_ * 1.2f,
                         i % 4 == 0 ? 0.16f : 0.11f, pan, 0.45f);
        }
    }

    void kick(float start) {
        // The drop from 150 to 45 Hz makes the thump; with sustain 0 the sound dies away in the
        // decay.
        synth_.add({.start = start,
                    .duration = 0.22f,
                    .freq = 150,
                    .freqEnd = 45,
                    .gain = 0.75f,
                    .env = {.attack = 0.001f, .decay = 0.09f, .sustain = 0, .release = 0.04f}});
    }
    void snare(float start) {
        // Two layers: band-passed noise for the rattle and, below, a shorter falling tone for the
        // body of the drum.
        synth_.add({.start = start,
                    .duration = 0.16f,
                    .wave = W::Noise,
                    .gain = 0.3f,
                    .env = {.attack = 0.001f, .decay = 0.06f, .sustain = 0, .release = 0.04f},
                    .filter = F::BandPass,
                    .cutoff = 1900,
                    .resonance = 0.8f});
        synth_.add({.start = start,
                    .duration = 0.08f,
                    .freq = 210,
                    .freqEnd = 160,
                    .wave = W::Triangle,
                    .gain = 0.25f,
                    .env = {.attack = 0.001f, .decay = 0.04f, .sustain = 0, .release = 0.02f}});
    }
    void hat(float start, float gain) {
        synth_.add({.start = start,
                    .duration = 0.04f,
                    .wave = W::Noise,
                    .gain = gain,
                    .pan = 0.3f,
                    .env = {.attack = 0.002f, .decay = 0.015f, .sustain = 0, .release = 0.01f},
                    // A band around 8 kHz, not everything above it: noise up to 22 kHz on every
                    // eighth is heard as a click.
                    .filter = F::BandPass,
                    .cutoff = 8000,
                    .resonance = 0.9f});
    }

    void drums(int bar) {
        switch (song_.groove) {
            case Groove::Pop:
                kick(at(bar, 0));
                kick(at(bar, 2));
                // Every second bar gets an extra kick, so the pattern repeats over two bars.
                if (bar % 2 == 1) kick(at(bar, 2.5f));
                snare(at(bar, 1));
                snare(at(bar, 3));
                for (int e = 0; e < 8; ++e) hat(at(bar, 0.5f * static_cast<float>(e)), e % 2 ? 0.09f : 0.05f);
                break;
            case Groove::Drive:
                kick(at(bar, 0));
                kick(at(bar, 1.5f));
                kick(at(bar, 2));
                snare(at(bar, 1));
                snare(at(bar, 3));
                // Sixteenths with s % 4 == 2 fall halfway between beats (s = 2 is beat 0.5), and
                // those are the louder ones.
                for (int s = 0; s < 16; ++s)
                    hat(at(bar, 0.25f * static_cast<float>(s)), s % 4 == 2 ? 0.08f : 0.04f);
                break;
            case Groove::Dance:
                for (int b = 0; b < kBeatsPerBar; ++b) kick(at(bar, static_cast<float>(b)));
                snare(at(bar, 1));
                snare(at(bar, 3));
                for (int b = 0; b < kBeatsPerBar; ++b) hat(at(bar, static_cast<float>(b) + 0.5f), 0.1f);
                break;
        }
    }

    // A soft square lead with a touch of vibrato, in the centre.
    void melody(int bar) {
        for (const MelodyNote& n : song_.melody[static_cast<size_t>(bar)]) {
            // Holding a note for 0.9 of its written length helps to separate repeated pitches,
            // such as the two 76s that open the fifth bar of stage1.
            synth_.add({.start = at(bar, n.beat),
                        .duration = beat_ * n.beats * 0.9f,
                        .freq = midiToHz(n.pitch),
                        .wave = W::Square,
                        .gain = 0.085f,
                        .env = {.attack = 0.01f, .decay = 0.3f, .sustain = 0.6f, .release = 0.12f},
                        .filter = F::LowPass,
                        .cutoff = 2600,
                        .resonance = 0.7f,
                        .vibratoHz = 5.5f,
                        .vibratoDepth = 0.004f});
            synth_.add({.start = at(bar, n.beat),
                        .duration = beat_ * n.beats * 0.9f,
                        .freq = midiToHz(n.pitch),
                        .wave = W::Triangle,
                        .gain = 0.1f,
                        .env = {.attack = 0.01f, .decay = 0.3f, .sustain = 0.7f, .release = 0.12f}});
        }
    }

    // Only a reference is kept, so the Song must outlive the Arranger. beat_ must stay declared
    // before synth_, whose initializer reads it.
    const Song& song_;
    float beat_;
    Synth synth_;
};

// C major, I-V-vi-IV: bright and friendly.
Song stage1() {
    // The note lengths in each melody bar add up to 4 beats, here 1 + 0.5 + 0.5 + 1 + 1 in the
    // first.
    return {"bgm_stage1",
            120,
            Groove::Pop,
            101,
            {{0, kMajor},
             {7, kMajor},
             {9, kMinor},
             {5, kMajor},
             {0, kMajor},
             {7, kMajor},
             {5, kMajor},
             {7, kMajor}},
            {{{0, 1, 76}, {1, 0.5f, 79}, {1.5f, 0.5f, 76}, {2, 1, 72}, {3, 1, 74}},
             {{0, 1.5f, 74}, {1.5f, 0.5f, 71}, {2, 2, 67}},
             {{0, 1, 72}, {1, 1, 76}, {2, 1.5f, 81}, {3.5f, 0.5f, 79}},
             {{0, 1.5f, 77}, {1.5f, 0.5f, 76}, {2, 2, 72}},
             {{0, 0.5f, 76}, {0.5f, 0.5f, 76}, {1, 1, 79}, {2, 1, 84}, {3, 0.5f, 83}, {3.5f, 0.5f, 81}},
             {{0, 1.5f, 79}, {1.5f, 0.5f, 74}, {2, 1, 71}, {3, 1, 74}},
             {{0, 1, 81}, {1, 0.5f, 79}, {1.5f, 0.5f, 77}, {2, 1, 76}, {3, 1, 72}},
             {{0, 2, 74}, {2, 1, 71}, {3, 1, 67}}},
            false};
}

// A minor, i-VI-III-VII with a turn to E major: an adventurous push.
Song stage2() {
    // The last chord, root 4 with kMajor, has pitch classes 4, 8 and 11. The melody over it, 76,
    // 68 and 71, uses just these and leads back to the A minor of the first bar when the loop
    // repeats.
    return {"bgm_stage2",
            112,
            Groove::Drive,
            202,
            {{9, kMinor},
             {5, kMajor},
             {0, kMajor},
             {7, kMajor},
             {9, kMinor},
             {5, kMajor},
             {7, kMajor},
             {4, kMajor}},
            {{{0, 1, 69}, {1, 1, 72}, {2, 1.5f, 76}, {3.5f, 0.5f, 74}},
             {{0, 1.5f, 72}, {1.5f, 0.5f, 69}, {2, 2, 65}},
             {{0, 1, 67}, {1, 1, 72}, {2, 1, 76}, {3, 1, 79}},
             {{0, 1.5f, 77}, {1.5f, 0.5f, 76}, {2, 2, 74}},
             {{0, 1, 76}, {1, 1, 81}, {2, 1, 79}, {3, 1, 76}},
             {{0, 1.5f, 77}, {1.5f, 0.5f, 76}, {2, 2, 72}},
             {{0, 1, 74}, {1, 1, 79}, {2, 1, 77}, {3, 1, 74}},
             {{0, 2, 76}, {2, 1, 68}, {3, 1, 71}}},
            true};
}

// F major, I-V-vi-IV at a dance tempo: the bonus rush.
Song stage3() {
    // Root 10 with kMajor reaches 14 and 17, past the octave; voicing() folds them back to pitch
    // classes 2 and 5.
    return {"bgm_stage3",
            140,
            Groove::Dance,
            303,
            {{5, kMajor},
             {0, kMajor},
             {2, kMinor},
             {10, kMajor},
             {5, kMajor},
             {0, kMajor},
             {10, kMajor},
             {0, kMajor}},
            {{{0, 0.5f, 77}, {0.5f, 0.5f, 81}, {1, 1, 84}, {2, 0.5f, 81}, {2.5f, 0.5f, 77}, {3, 1, 72}},
             {{0, 0.5f, 76}, {0.5f, 0.5f, 79}, {1, 1, 84}, {2, 1, 79}, {3, 1, 76}},
             {{0, 0.5f, 74}, {0.5f, 0.5f, 77}, {1, 1, 81}, {2, 0.5f, 77}, {2.5f, 0.5f, 74}, {3, 1, 69}},
             {{0, 1, 70}, {1, 1, 74}, {2, 2, 77}},
             {{0, 0.5f, 77}, {0.5f, 0.5f, 81}, {1, 1, 84}, {2, 0.5f, 81}, {2.5f, 0.5f, 77}, {3, 1, 72}},
             {{0, 1, 79}, {1, 0.5f, 76}, {1.5f, 0.5f, 79}, {2, 2, 84}},
             {{0, 0.5f, 86}, {0.5f, 0.5f, 84}, {1, 0.5f, 82}, {1.5f, 0.5f, 81}, {2, 1, 79}, {3, 1, 77}},
             {{0, 1, 76}, {1, 1, 79}, {2, 2, 72}}},
            false};
}

}  // namespace

AudioClipRef MusicTracks::make(std::string_view name) {
    // Maps to functions rather than to Songs, so only the requested song's lists are built.
    static const std::map<std::string, Song (*)(), std::less<>> songs = {
        {"bgm_stage1", stage1}, {"bgm_stage2", stage2}, {"bgm_stage3", stage3}};
    const auto it = songs.find(name);
    if (it == songs.end()) return nullptr;
    const Song song = it->second();
    return Arranger(song).arrange();
}

}  // namespace engine
