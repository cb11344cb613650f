// Listens to every built-in clip: written to WAV and measured with sox, so the
// files a person would play are the ones checked.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "engine/audio/ClipLibrary.h"
#include "engine/audio/MusicTracks.h"
#include "engine/audio/SoundEffects.h"
#include "engine/audio/Synth.h"

using namespace engine;

namespace {

/// Runs a shell command and returns what it wrote (stdout and stderr).
std::string run(const std::string& command) {
    // The output is merged because sox prints its statistics on stderr. If the pipe cannot be
    // opened the result is empty, the same as for a command that printed nothing.
    std::string out;
    // The deleter closes the pipe and waits for the command on every way out.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
    if (!pipe) return out;
    std::array<char, 256> chunk;
    while (fgets(chunk.data(), chunk.size(), pipe.get())) out += chunk.data();
    return out;
}

/// A number from `sox FILE -n stat` output, whose lines read like
/// "RMS     amplitude:     0.123"; `label` is the line's start.
double statValue(const std::string& stat, const std::string& label) {
    // A label or colon that is not found gives NAN. Any ordering comparison with NAN is false, so
    // a direct check on such a value fails instead of passing unnoticed.
    const size_t line = stat.find(label);
    if (line == std::string::npos) return NAN;
    // Searched from the label onwards, so colons on earlier lines are not picked up; strtod then
    // skips the padding spaces before the number.
    const size_t colon = stat.find(':', line);
    return colon == std::string::npos ? NAN : std::strtod(stat.c_str() + colon + 1, nullptr);
}

bool haveSox() { return run("command -v sox").find("sox") != std::string::npos; }

// What a built-in clip must measure. A new clip needs an entry in the table below, or the
// comparison of names fails.
struct Expected {
    float seconds;
    int channels;
    float minRms;  // well above silence for the clip's character
};

// Built on the first call and shared afterwards. Music lengths are bars * beats * 60 / bpm: 8 * 4
// * 60 / 120 = 16 s, and about 17.14 s at 112 bpm.
const std::map<std::string, Expected>& expectedClips() {
    static const std::map<std::string, Expected> clips = {
        {"SeArrowShot", {0.45f, 1, 0.03f}},
        {"SeLanding", {0.3f, 1, 0.03f}},
        {"SeSplash", {0.8f, 1, 0.03f}},
        {"SeJump", {0.3f, 1, 0.03f}},
        {"SeGetCoin", {0.7f, 1, 0.03f}},
        {"SeGetItem", {0.7f, 1, 0.03f}},
        {"SeImpact", {0.45f, 1, 0.03f}},
        {"SeImpactNpc", {0.25f, 1, 0.03f}},
        {"SeExplosion", {1.6f, 1, 0.05f}},
        {"SeUiBtnClick", {0.1f, 1, 0.02f}},
        {"SeUiBtnCancel", {0.32f, 1, 0.03f}},
        {"SeUiBtnError", {0.35f, 1, 0.03f}},
        {"bgm_stage1", {16.0f, 2, 0.08f}},                // 8 bars at 120 bpm
        {"bgm_stage2", {8 * 4 * 60.0f / 112, 2, 0.08f}},  // at 112 bpm
        {"bgm_stage3", {8 * 4 * 60.0f / 140, 2, 0.08f}},  // at 140 bpm
    };
    return clips;
}

}  // namespace

TEST(SynthesizedClipsTest, TheBankHoldsExactlyTheExpectedNames) {
    std::vector<std::string> names = ClipLibrary::builtinEffectNames();
    const auto& music = ClipLibrary::builtinMusicNames();
    names.insert(names.end(), music.begin(), music.end());
    // Equal counts together with the lookup of each name below show that neither side has an extra
    // entry, as long as the bank lists no name twice.
    ASSERT_EQ(names.size(), expectedClips().size());
    ClipLibrary library;
    for (const std::string& name : names) {
        EXPECT_TRUE(expectedClips().contains(name)) << name;
        EXPECT_TRUE(library.has(name)) << name;
    }
    // A name outside the bank is not an error: has() says no and get() returns null.
    EXPECT_FALSE(library.has("None"));
    EXPECT_EQ(library.get("None"), nullptr);
}

TEST(SynthesizedClipsTest, EveryClipHasItsLengthIsAudibleAndDoesNotClip) {
    if (!haveSox()) GTEST_SKIP() << "sox is not installed (scripts/install-deps.sh installs it)";
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("quiver-clips-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ClipLibrary library;
    for (const auto& [name, expected] : expectedClips()) {
        SCOPED_TRACE(name);
        const AudioClipRef clip = library.get(name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name(), name);
        EXPECT_EQ(clip->channels(), expected.channels);
        const std::string file = (dir / (name + ".wav")).string();
        ASSERT_EQ(clip->saveWav(file), "");

        // sox --i -D prints just the duration in seconds. It is read from the saved file, so a
        // wrong sample rate in the WAV header would show up here too.
        EXPECT_NEAR(std::stod(run("sox --i -D '" + file + "'")), expected.seconds, 0.001);
        const std::string stat = run("sox '" + file + "' -n stat");
        const double rms = statValue(stat, "RMS     amplitude");
        // A waveform can swing further below zero than above it, so the larger side counts: a
        // maximum of 0.4 and a minimum of -0.6 give a peak of 0.6.
        const double peak =
            std::max(statValue(stat, "Maximum amplitude"), -statValue(stat, "Minimum amplitude"));
        // The lower limits catch clips that are silent or nearly so, the upper ones clips that are
        // too dense or close to full scale at 1.0.
        EXPECT_GT(rms, expected.minRms) << stat;
        EXPECT_LT(rms, 0.45) << "too loud to sit in a mix\n" << stat;
        EXPECT_LT(peak, 0.97) << "clipping\n" << stat;
        EXPECT_GT(peak, 0.3) << stat;
    }
    std::filesystem::remove_all(dir);
}

TEST(SynthesizedClipsTest, ClipsFadeOutAndMusicLoopsWithoutAClick) {
    ClipLibrary library;
    for (const std::string& name : ClipLibrary::builtinEffectNames()) {
        // An effect is not looped, so its last sample is followed by silence; a value far from
        // zero there would be heard as a click.
        const auto& s = library.get(name)->samples();
        EXPECT_LT(std::abs(s.back()), 0.01f) << name << " ends abruptly";
    }
    for (const std::string& name : ClipLibrary::builtinMusicNames()) {
        const AudioClipRef clip = library.get(name);
        const auto& s = clip->samples();
        // The step across the loop point is no bigger than the clip's ordinary steps.
        float largestStep = 0;
        // Music is interleaved stereo, so the previous sample of the same channel is two places
        // back, and the loop starts at 2.
        for (size_t i = 2; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 2]));
        for (int ch = 0; ch < 2; ++ch) {
            // When the clip loops, the last sample of a channel is followed by its first. Those
            // sit at size - 2 + ch and ch.
            const float seam =
                std::abs(s[static_cast<size_t>(ch)] - s[s.size() - 2 + static_cast<size_t>(ch)]);
            EXPECT_LE(seam, largestStep) << name << " channel " << ch;
        }
    }
}

TEST(SynthesizedClipsTest, VoicesStartAndStopWithoutAStep) {
    // The harshest voices there are, asked for no attack and no release at all.
    struct Case {
        const char* what;
        Synth::Wave wave;
    };
    const Case cases[] = {{"square", Synth::Wave::Square},
                          {"saw", Synth::Wave::Saw},
                          {"noise", Synth::Wave::Noise},
                          {"sine", Synth::Wave::Sine}};
    const float gain = 0.8f;
    const size_t edge = 11;  // a quarter of a millisecond
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Synth synth(0.2f, 1, 7);
        // The note runs from 0.05 s to 0.15 s inside a 0.2 s buffer, which leaves silence on both
        // sides to measure the edges against. With attack and release at 0, only the synth's own
        // minimum edge can soften them.
        synth.add({.start = 0.05f,
                   .duration = 0.1f,
                   .freq = 110,
                   .wave = c.wave,
                   .gain = gain,
                   .env = {.attack = 0, .decay = 1, .sustain = 1, .release = 0}});
        const std::vector<float>& s = synth.samples();
        const auto onset = static_cast<size_t>(0.05f * Synth::kSampleRate);
        // The last sample the release reaches, the shortest release after the note's end.
        const auto end = static_cast<size_t>((0.15f + Synth::kMinEdge) * Synth::kSampleRate);
        float onsetStep = 0, endStep = 0;
        // Each step is measured from the sample before, so the first one compares the note with
        // the silence ahead of it.
        for (size_t i = onset; i < onset + edge; ++i)
            onsetStep = std::max(onsetStep, std::abs(s[i] - s[i - 1]));
        // Runs one sample past the end, so the drop from the last released sample into silence is
        // included.
        for (size_t i = end - edge; i <= end + 1; ++i) endStep = std::max(endStep, std::abs(s[i] - s[i - 1]));
        // Within the first and last quarter millisecond the level may have climbed a twelfth of the way.
        EXPECT_LT(onsetStep, 0.2f * gain);
        EXPECT_LT(endStep, 0.2f * gain);
        // Without this a synth that produced only silence would pass both edge checks.
        EXPECT_GT(*std::max_element(s.begin(), s.end()), 0.3f * gain) << "the note still sounds";
    }
    // Plucked notes are made by a separate call without an envelope argument, so their onset is
    // checked on its own against the same limit.
    Synth plucked(0.3f, 1, 7);
    plucked.pluck(0.05f, 220, 0.2f, gain);
    const std::vector<float>& p = plucked.samples();
    const auto onset = static_cast<size_t>(0.05f * Synth::kSampleRate);
    for (size_t i = onset; i < onset + edge; ++i) EXPECT_LT(std::abs(p[i] - p[i - 1]), 0.2f * gain) << i;
}

TEST(SynthesizedClipsTest, MusicKeepsItsTopOctaveQuiet) {
    if (!haveSox()) GTEST_SKIP() << "sox is not installed (scripts/install-deps.sh installs it)";
    const auto dir = std::filesystem::temp_directory_path() / ("quiver-onsets-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ClipLibrary library;
    for (const std::string& name : ClipLibrary::builtinMusicNames()) {
        SCOPED_TRACE(name);
        const std::string file = (dir / (name + ".wav")).string();
        ASSERT_EQ(library.get(name)->saveWav(file), "");
        // Clicks (steps, or noise bursts reaching up to 22 kHz) leave spikes above 16 kHz; the
        // instruments themselves hardly reach there.
        const std::string stat = run("sox '" + file + "' -n highpass 16000 highpass 16000 stat");
        const double peak =
            std::max(statValue(stat, "Maximum amplitude"), -statValue(stat, "Minimum amplitude"));
        EXPECT_LT(peak, 0.05) << stat;
    }
    std::filesystem::remove_all(dir);
}

TEST(SynthesizedClipsTest, GenerationIsDeterministicAndCached) {
    for (const char* name : {"SeSplash", "SeExplosion"}) {
        // Two separate generations must match sample for sample, so any noise in these effects has
        // to be reproducible from one call to the next.
        EXPECT_EQ(SoundEffects::make(name)->samples(), SoundEffects::make(name)->samples()) << name;
    }
    EXPECT_EQ(MusicTracks::make("bgm_stage3")->samples(), MusicTracks::make("bgm_stage3")->samples());
    ClipLibrary a, b;
    // Compares addresses, not contents: two libraries hand out the same clip object, so a change
    // to its samples would reach every holder.
    EXPECT_EQ(a.get("SeGetCoin").get(), b.get("SeGetCoin").get()) << "made once per process";
    // Each maker answers only for its own kind and returns null for a name that belongs to the
    // other.
    EXPECT_EQ(SoundEffects::make("bgm_stage1"), nullptr);
    EXPECT_EQ(MusicTracks::make("SeJump"), nullptr);
}

TEST(SynthesizedClipsTest, AddedClipsComeBeforeBuiltins) {
    ClipLibrary library;
    // Shares its name with a built-in but has a sample rate of 8000, so the two can be told apart
    // below.
    auto mine = std::make_shared<AudioClip>("SeJump", 8000, 1, std::vector<float>(800, 0.1f));
    library.add(mine);
    EXPECT_EQ(library.get("SeJump"), mine);
    auto other = std::make_shared<AudioClip>("Voice", 8000, 1, std::vector<float>(80, 0.1f));
    library.add(other);
    EXPECT_TRUE(library.has("Voice"));
    // A fresh library still finds the built-in, so an added clip belongs to the library it was
    // added to and not to the shared cache.
    EXPECT_EQ(ClipLibrary().get("SeJump")->sampleRate(), 44100) << "other libraries keep the built-in";
}
