/*
 * Checks the music controller's states (waiting, playing, gap, fade, pause) against a real audio
 * source fed with generated tones. Tests call Play, FadeOut or Pause, advance a number of frames
 * at 60 per second, and compare the controller's step with the source's time and volume. Time
 * scale is set to 0 in places to tell game time from real time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "FeedbackFixture.h"

namespace feedback_test {
namespace {

using game::BgmController;
using Step = game::BgmController::eStep;

/// A quiet mono tone of `seconds`.
engine::AudioClipRef tone(float seconds, const char* name) {
    // A low rate keeps the buffers small: half a second is 4000 samples.
    const int rate = 8000;
    std::vector<float> samples(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.2f * std::sin(0.35f * static_cast<float>(i));
    return std::make_shared<engine::AudioClip>(name, rate, 1, std::move(samples));
}

class BgmControllerTest : public FeedbackFixture {
  protected:
    // The source is set up before the controller on the same object, and one frame runs so that
    // both have started before a test calls Play.
    BgmControllerTest() {
        engine::GameObject& obj = world.createObject("BgmController");
        src = &obj.addComponent<engine::AudioSource>();
        src->outputGroup = engine::AudioGroup::Bgm;
        bgm = &obj.addComponent<BgmController>();
        frames(1);
    }

    engine::AudioSource* src = nullptr;
    BgmController* bgm = nullptr;
    // Short enough to end within a test, while otherClip at four seconds keeps playing through the
    // tests that use it.
    engine::AudioClipRef shortClip = tone(0.5f, "short");
    engine::AudioClipRef otherClip = tone(4.0f, "other");
};

TEST_F(BgmControllerTest, ANewStageStopsTheOldClipAtOnceAndStartsItsOwnOneSecondLater) {
    src->loop = true;
    bgm->Play(otherClip, 0);
    frames(30);
    ASSERT_GT(src->time(), 0.3f);

    bgm->Play(shortClip, 1.0f);
    // The one second delay is already counted as Playing, so the step alone can't tell whether
    // sound has begun; the source's time can.
    EXPECT_EQ(bgm->step, Step::Playing);
    EXPECT_FLOAT_EQ(src->volume, BgmController::DefMaxVol);
    frames(54);  // 0.9 s: still waiting, counted as playing
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(src->time(), 0.0f);
    EXPECT_EQ(bgm->step, Step::Playing);
    frames(12);  // 1.1 s
    EXPECT_GT(src->time(), 0.0f);
    EXPECT_EQ(src->playingClip(), shortClip);
}

TEST_F(BgmControllerTest, AClipThatDoesNotLoopReplaysAfterTwoSecondsOfGameTime) {
    bgm->Play(shortClip, 0);
    frames(36);  // the clip ends at 0.5 s, so 0.1 s of the gap has passed
    EXPECT_EQ(bgm->step, Step::Interval);
    EXPECT_FALSE(src->isPlaying());

    engine.time().setTimeScale(0);
    frames(240);  // four real seconds while the game is frozen
    EXPECT_EQ(bgm->step, Step::Interval) << "the gap counts game time";
    engine.time().setTimeScale(1);
    // 0.1 s had already passed before the freeze, and 110 frames add 1.83 s.
    frames(110);  // 1.93 s of gap
    EXPECT_EQ(bgm->step, Step::Interval);
    frames(8);  // 2.07 s
    EXPECT_EQ(bgm->step, Step::Playing);
    EXPECT_TRUE(src->isPlaying());
}

TEST_F(BgmControllerTest, ALoopingClipNeverEntersTheGap) {
    src->loop = true;
    bgm->Play(shortClip, 0);
    // Two seconds is four passes of the half second clip, so an end of clip mistaken for a stop
    // would show here.
    frames(120);
    EXPECT_EQ(bgm->step, Step::Playing);
}

TEST_F(BgmControllerTest, FadeOutTakesOneRealSecondEvenWhileTheGameIsFrozen) {
    src->loop = true;
    bgm->Play(otherClip, 0);
    frames(2);
    engine.time().setTimeScale(0);
    bgm->FadeOut();
    frames(30);
    // Half of the fade has passed, so the volume is half of the 0.5 it started from.
    EXPECT_NEAR(src->volume, 0.25f, 0.02f);
    EXPECT_EQ(bgm->step, Step::FadeOut);
    // 62 frames in all, just over one second, so the fade has ended.
    frames(32);
    EXPECT_EQ(bgm->step, Step::End);
    EXPECT_EQ(src->volume, 0.0f);
    EXPECT_FALSE(src->isPlaying());
    frames(60);
    EXPECT_EQ(src->volume, 0.0f) << "stays silent until the next Play";
    // Play without a clip uses the one already set, and has to restore the volume that the fade
    // left at 0.
    bgm->Play(0);
    EXPECT_FLOAT_EQ(src->volume, 0.5f);
}

TEST_F(BgmControllerTest, FadeOutDuringTheGapStopsAtOnce) {
    bgm->Play(shortClip, 0);
    frames(36);
    ASSERT_EQ(bgm->step, Step::Interval);
    // Nothing is sounding in the gap, so there is no volume to fade and the step goes straight to
    // End.
    bgm->FadeOut();
    EXPECT_EQ(bgm->step, Step::End);
    // Three seconds is longer than the two second gap, so a replay still pending would have
    // started by now.
    frames(180);
    EXPECT_EQ(bgm->step, Step::End);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(BgmControllerTest, PauseAndResumeOnlyFromTheirOwnStates) {
    // Nothing has been played yet, so both calls must leave the step at None.
    bgm->UnPause();
    EXPECT_EQ(bgm->step, Step::None);
    bgm->Pause();
    EXPECT_EQ(bgm->step, Step::None);

    src->loop = true;
    bgm->Play(otherClip, 0);
    frames(6);
    bgm->UnPause();
    EXPECT_EQ(bgm->step, Step::Playing);
    bgm->Pause();
    EXPECT_EQ(bgm->step, Step::Pause);
    EXPECT_TRUE(src->isPaused());
    const float at = src->time();
    frames(30);
    EXPECT_EQ(src->time(), at);
    EXPECT_EQ(bgm->step, Step::Pause) << "a paused source is not a finished one";
    bgm->UnPause();
    EXPECT_EQ(bgm->step, Step::Playing);
    frames(6);
    EXPECT_GT(src->time(), at);
}

}  // namespace
}  // namespace feedback_test
