/*
 * Checks when a source starts, pauses, ends and rewinds by stepping an engine through frames of a
 * chosen length and reading the source's state and position between them. No test waits for a
 * clock: the seconds passed to frame() are the real time the source sees, so results can be
 * compared with exact sums. Sources come from the shared helpers with tone clips of known length.
 * Most cases use the fixture's headless engine; the last repeats the timing with a real output
 * backend.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "AudioTestSupport.h"
#include "engine/audio/AudioSystem.h"

using namespace engine;
using audiotest::addSource;
using audiotest::toneClip;
using State = AudioPlayback::State;

class AudioSourceTimingTest : public testing::Test {
  protected:
    /// Runs frames of `seconds` until `total` real seconds have passed.
    void run(float total, float seconds = 1.0f / 60) {
        // Rounded, because the float quotient can land just below a whole number and truncation
        // would then drop a frame.
        const int frames = static_cast<int>(std::lround(total / seconds));
        for (int i = 0; i < frames; ++i) engine.frame(seconds);
    }
    Engine engine;  // headless: the silent output, same timing as a device
};

TEST_F(AudioSourceTimingTest, DelayedStartWaitsRealSecondsEvenWhileGameTimeIsFrozen) {
    struct Case {
        float frameSeconds;
        int framesBeforeStart;  // 0.5 s worth, minus one
    };
    // 0.5 s is 5 frames of 0.1 s, 30 of 1/60 s or 15 of 1/30 s; the last of them is the one that
    // starts the clip.
    for (const Case c : {Case{0.1f, 4}, Case{1.0f / 60, 29}, Case{1.0f / 30, 14}}) {
        SCOPED_TRACE(c.frameSeconds);
        // With a scale of 0 game time stands still, so any progress seen below must come from real
        // time.
        engine.time().setTimeScale(0);
        AudioSource& s = addSource(engine, toneClip(2));
        s.playDelayed(0.5f);
        for (int i = 0; i < c.framesBeforeStart; ++i) {
            engine.frame(c.frameSeconds);
            EXPECT_EQ(s.playbackState(), State::Delayed) << "frame " << i;
            EXPECT_TRUE(s.isPlaying()) << "a waiting source counts as playing";
            EXPECT_EQ(s.time(), 0);
        }
        // This frame uses up the delay. The clip begins at its end, so the position is still 0 and
        // only the next frame moves it.
        engine.frame(c.frameSeconds);
        EXPECT_EQ(s.playbackState(), State::Playing);
        EXPECT_NEAR(s.time(), 0, 1e-4f);
        engine.frame(c.frameSeconds);
        EXPECT_NEAR(s.time(), c.frameSeconds, 1e-4f) << "the clip runs on real time too";
        EXPECT_EQ(engine.time().time(), 0) << "game time stayed frozen";
    }
}

TEST_F(AudioSourceTimingTest, NonLoopingClipStopsAfterItsLengthAtItsPitch) {
    struct Case {
        float pitch;
        float delay;
        float stopsAfter;  // real seconds from the play call
    };
    // The clip lasts 1 s, so it takes 1 / pitch real seconds after the delay: pitch 2 ends at 0.5
    // s, and pitch 1 with a 0.5 s delay at 1.5 s.
    for (const Case c : {Case{1, 0, 1.0f}, Case{2, 0, 0.5f}, Case{0.5f, 0, 2.0f}, Case{1, 0.5f, 1.5f}}) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " delay " << c.delay);
        AudioSource& s = addSource(engine, toneClip(1));
        s.pitch = c.pitch;
        s.playDelayed(c.delay);
        // Stops three frames of 1/60 s short of the end, and the second run adds exactly those
        // three. This pins the end to within 0.05 s on either side.
        run(c.stopsAfter - 0.05f);
        EXPECT_TRUE(s.isPlaying());
        run(0.05f);
        EXPECT_FALSE(s.isPlaying());
        EXPECT_EQ(s.playbackState(), State::Stopped);
        EXPECT_EQ(s.time(), 0) << "a finished source is rewound";
    }
}

TEST_F(AudioSourceTimingTest, LoopingClipKeepsPlayingAndWraps) {
    AudioSource& s = addSource(engine, toneClip(1));
    s.loop = true;
    s.play();
    // 25 frames of 0.1 s are two whole passes of the 1 s clip and half of a third.
    run(2.5f, 0.1f);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.5f, 1e-3f);
    s.loop = false;  // takes effect at once: the clip ends at its next end
    // The position goes from 0.5 to 0.9, still inside the clip; the next 0.2 s carries it past
    // 1.0.
    run(0.4f, 0.1f);
    EXPECT_TRUE(s.isPlaying());
    run(0.2f, 0.1f);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTimingTest, PauseFreezesThePositionOrTheDelayUntilUnPause) {
    AudioSource& s = addSource(engine, toneClip(1));
    s.play();
    run(0.3f, 0.1f);
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    // Five times the clip's length, so a pause that let time run on would be noticed.
    run(5, 0.1f);
    EXPECT_NEAR(s.time(), 0.3f, 1e-4f);
    s.unPause();
    EXPECT_TRUE(s.isPlaying());
    run(0.6f, 0.1f);
    EXPECT_TRUE(s.isPlaying());
    run(0.1f, 0.1f);
    EXPECT_FALSE(s.isPlaying()) << "0.3 + 0.7 s of play, the pause not counted";

    s.playDelayed(0.5f);
    // The same rule for the delay: 0.2 s before the pause and 0.2 s after leave 0.1 s of the 0.5 s
    // to wait, and the 3 s between do not count.
    run(0.2f, 0.1f);
    s.pause();
    run(3, 0.1f);
    s.unPause();
    EXPECT_EQ(s.playbackState(), State::Delayed);
    run(0.2f, 0.1f);
    EXPECT_EQ(s.playbackState(), State::Delayed);
    run(0.1f, 0.1f);
    EXPECT_EQ(s.playbackState(), State::Playing);
}

TEST_F(AudioSourceTimingTest, PauseAndUnPauseOutsideTheirStatesDoNothing) {
    AudioSource& s = addSource(engine, toneClip(1));
    // unPause only resumes a paused source; it must not act as play() on a stopped one.
    s.unPause();
    EXPECT_EQ(s.playbackState(), State::Stopped);
    s.pause();
    EXPECT_EQ(s.playbackState(), State::Stopped);
    s.play();
    s.unPause();
    EXPECT_EQ(s.playbackState(), State::Playing);
}

TEST_F(AudioSourceTimingTest, PlayRestartsAndStopCancelsADelayedStart) {
    AudioSource& s = addSource(engine, toneClip(1));
    s.play();
    // 0.8 s and then 0.5 s add up to more than the 1 s clip, so the source is still playing at the
    // end only if the second play() really rewound it.
    run(0.8f, 0.1f);
    s.play();
    EXPECT_EQ(s.time(), 0);
    run(0.5f, 0.1f);
    EXPECT_TRUE(s.isPlaying()) << "the restart plays a whole clip again";

    s.playDelayed(0.3f);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    // Longer than the cancelled 0.3 s delay, so a start that was still pending would have fired by
    // now.
    run(0.5f, 0.1f);
    EXPECT_EQ(s.playbackState(), State::Stopped);
}

TEST_F(AudioSourceTimingTest, DeactivationStopsAndPlayOnAwakeStartsOnActivation) {
    AudioSource& s = addSource(engine, toneClip(1));
    s.play();
    run(0.2f, 0.1f);
    s.gameObject().setActive(false);
    EXPECT_FALSE(s.isPlaying());

    // Set while the object is inactive, so that the activation on the next line finds it. The run
    // afterwards is longer than the clip and shows that it plays once, not in a loop.
    s.playOnAwake = true;
    s.gameObject().setActive(true);
    EXPECT_TRUE(s.isPlaying());
    run(1.1f, 0.1f);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTimingTest, NothingPlaysWithoutAClipOrOnAnInactiveSource) {
    std::vector<std::string> warnings;
    engine.log().setSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Warning) warnings.emplace_back(line);
    });
    AudioSource& empty = addSource(engine, nullptr);
    empty.play();
    EXPECT_FALSE(empty.isPlaying());

    AudioSource& off = addSource(engine, toneClip(1), "off");
    off.gameObject().setActive(false);
    off.play();
    EXPECT_FALSE(off.isPlaying());
    // Exactly one warning from two refused calls: a missing clip is passed over silently, while
    // playing on an inactive object is reported with that object's name.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"off\""), std::string::npos) << warnings[0];
}

TEST_F(AudioSourceTimingTest, ASourceStartedDuringAFrameCountsFromThatMoment) {
    // Started from a component's first-frame set-up, i.e. after the frame's real
    // time was taken: that frame's time must not count towards the clip.
    struct Starter : Component {
        void onStart() override { getComponent<AudioSource>()->play(); }
    };
    AudioSource& s = addSource(engine, toneClip(0.5f));
    s.gameObject().addComponent<Starter>();
    engine.frame(0.1f);  // onStart plays
    EXPECT_EQ(s.time(), 0);
    engine.frame(0.1f);
    EXPECT_NEAR(s.time(), 0.1f, 1e-5f);
}

TEST(AudioDeviceTimingTest, ARealOutputKeepsTheSameTiming) {
    // The final 0 keeps a driver already chosen in the environment. It has to be set before the
    // engine opens its output.
    setenv("ALSOFT_DRIVERS", "null", 0);  // a device that opens without a sound card
    EngineConfig config;
    config.headless = false;
    Engine engine(config);
    AudioSystem& audio = engine.service<AudioSystem>();
    if (!audio.audible()) GTEST_SKIP() << "no OpenAL device could be opened";
    AudioSource& s = addSource(engine, audio.clip("SeGetCoin"));
    s.spatialBlend = 0.75f;
    s.playDelayed(0.2f);
    // 12 frames use up the 0.2 s delay. 41 more make 53, one short of the 54 at which the clip
    // ends, so the last frame alone must stop it.
    for (int i = 0; i < 12; ++i) engine.frame(1.0f / 60);
    EXPECT_EQ(s.playbackState(), State::Playing);
    for (int i = 0; i < 41; ++i) engine.frame(1.0f / 60);
    EXPECT_TRUE(s.isPlaying());
    engine.frame(1.0f / 60);
    EXPECT_FALSE(s.isPlaying()) << "0.2 s delay + 0.7 s clip = 54 frames";
}
