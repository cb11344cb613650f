// Listens to what the mixer really outputs, through OpenAL's loopback device.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AudioTestSupport.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenAlAudioBackend.h"

using namespace engine;

// Gives each test an engine whose audio system plays into a loopback device, so the mixed samples
// can be pulled out and measured.
class LoopbackMixTest : public testing::Test {
  protected:
    static constexpr int kRate = 44100;

    void SetUp() override {
        std::string error;
        auto backend = OpenAlAudioBackend::openLoopback(kRate, error);
        // Skipping in SetUp also skips the test body, which would otherwise use the two pointers
        // while they are null.
        if (!backend) GTEST_SKIP() << error;
        // Taken before the move below, which hands ownership to the audio system and leaves the
        // local pointer empty. The fixture only borrows both objects; the engine keeps them alive.
        loopback = backend.get();
        audio = &engine.installService(std::make_unique<AudioSystem>(engine, std::move(backend)));
    }

    /// Peak and RMS of each channel over `frames` mixed frames, after one frame
    /// of the engine has sent the current settings to the output.
    struct Level {
        float peak[2] = {0, 0};
        float rms[2] = {0, 0};
    };
    // The engine frame has to come first, since it passes on changes made to sources and mixer
    // since the last call. The first 2048 mixed frames are thrown away and only then is the level
    // taken.
    Level listen(int frames = 4096) {
        engine.frame(1.0f / 60);
        std::vector<float> settle(2 * 2048);
        loopback->render(settle);  // OpenAL ramps gain changes over the first samples
        std::vector<float> mix(2 * static_cast<size_t>(frames));
        loopback->render(mix);
        Level level;
        for (size_t i = 0; i < mix.size(); ++i) {
            // Samples are interleaved in stereo: even indexes are the left channel, odd ones the
            // right.
            level.peak[i % 2] = std::max(level.peak[i % 2], std::abs(mix[i]));
            level.rms[i % 2] += mix[i] * mix[i];
        }
        // Divides by frames, not by mix.size(), because each channel holds only half of the
        // samples.
        for (float& r : level.rms) r = std::sqrt(r / static_cast<float>(frames));
        return level;
    }
    AudioSource& loopingSource(const char* clipName, AudioGroup group) {
        AudioSource& s = audiotest::addSource(engine, audio->clip(clipName));
        // Looping keeps a short effect from running out while several measurements are taken.
        s.loop = true;
        s.outputGroup = group;
        s.play();
        return s;
    }

    Engine engine;
    OpenAlAudioBackend* loopback = nullptr;
    AudioSystem* audio = nullptr;
};

TEST_F(LoopbackMixTest, AGroupAtMinus80DecibelsIsSilentAndAt0IsHeard) {
    struct Case {
        const char* clip;
        AudioGroup group;
        const char* parameter;
    };
    for (const Case c :
         {Case{"bgm_stage1", AudioGroup::Bgm, "BgmVol"}, Case{"SeExplosion", AudioGroup::Se, "SeVol"}}) {
        SCOPED_TRACE(c.parameter);
        AudioSource& s = loopingSource(c.clip, c.group);
        ASSERT_TRUE(audio->mixer().setFloat(c.parameter, 0));
        EXPECT_GT(listen().rms[0], 0.01f);

        ASSERT_TRUE(audio->mixer().setFloat(c.parameter, -80));
        const Level muted = listen();
        // Exactly 0 rather than merely quiet: at -80 dB the gain is 0, so nothing may remain in
        // either channel.
        EXPECT_EQ(muted.peak[0], 0);
        EXPECT_EQ(muted.peak[1], 0);
        EXPECT_TRUE(s.isPlaying()) << "muting changes the level, not the playback";

        // -20 dB is a gain of 0.1, which is why the threshold is a tenth of the one used at 0 dB.
        ASSERT_TRUE(audio->mixer().setFloat(c.parameter, -20));
        EXPECT_GT(listen().rms[0], 0.001f);
        s.stop();
        EXPECT_EQ(listen().peak[0], 0) << "a stopped source is not heard";
    }
}

TEST_F(LoopbackMixTest, EachParameterMutesOnlyItsOwnGroup) {
    loopingSource("bgm_stage2", AudioGroup::Bgm);
    AudioSource& effect = loopingSource("SeSplash", AudioGroup::Se);
    ASSERT_TRUE(audio->mixer().setFloat("BgmVol", -80));
    EXPECT_GT(listen().rms[0], 0.01f) << "effects still heard with the music muted";
    ASSERT_TRUE(audio->mixer().setFloat("SeVol", -80));
    EXPECT_EQ(listen().peak[0], 0);
    ASSERT_TRUE(audio->mixer().setFloat("BgmVol", 0));
    // With the effect stopped, what is heard next can only be the music.
    effect.stop();
    EXPECT_GT(listen().rms[0], 0.01f) << "music back";
}

TEST_F(LoopbackMixTest, VolumePausingAndPositionAreHeard) {
    AudioSource& s = loopingSource("bgm_stage3", AudioGroup::Master);
    const float full = listen().rms[0];
    s.volume = 0.25f;
    // The wide tolerance allows for each call hearing a later stretch of the music, whose own
    // level varies.
    EXPECT_NEAR(listen().rms[0] / full, 0.25f, 0.1f);
    s.pause();
    EXPECT_EQ(listen().peak[0], 0);
    s.unPause();
    EXPECT_GT(listen().rms[0], 0.01f);
    s.stop();

    // A positioned effect to the listener's right is louder on the right.
    AudioSource& right = loopingSource("SeExplosion", AudioGroup::Se);
    // Fully positioned, and with no listener or camera in the world the sound is heard from the
    // origin looking along +Z, so +X is to the right.
    right.spatialBlend = 1;
    right.transform().setPosition({1, 0, 0});
    const Level heard = listen();
    EXPECT_GT(heard.rms[1], 2 * heard.rms[0]);
}
