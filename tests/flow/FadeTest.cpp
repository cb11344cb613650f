/*
 * Checks the screen fade: its opening fade-in, the fade-out that ends in a scene load, and what
 * happens when one interrupts the other. The fixture steps the fade's first frame, so a test
 * starts with a fade-in already under way. Tests then count frames of 1/60 s until the overlay
 * hides or the active scene changes; a full fade takes about 40.
 */
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "engine/ui/Image.h"
#include "game/flow/ResultControl.h"

namespace flow_test {
namespace {

using game::Fade;
using Status = game::Fade::eFade;

class FadeTest : public FlowFixture {
  protected:
    FadeTest() : fade(addFade()) {
        frames(1);  // the fade's first frame covers the screen and fades in
        overlay = fade.fadeObj.get();
    }

    float alpha() const { return fade.fadeImage->color.a; }
    /// Frames until the active scene becomes `scene` (at most `limit`).
    int framesUntilScene(const std::string& scene, int limit = 200) {
        for (int i = 1; i <= limit; ++i) {
            frames(1);
            if (world.activeSceneName() == scene) return i;
        }
        // A scene that never loads gives -1, which fails the lower bounds the callers check.
        return -1;
    }

    Fade& fade;
    engine::GameObject* overlay = nullptr;
};

TEST_F(FadeTest, TheFirstFrameCoversTheScreenAndUncoversItInFortyFrames) {
    EXPECT_EQ(fade.status, Status::In);
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_NEAR(alpha(), 1 - Fade::FadeSpeed * Dt, 1e-4f);
    EXPECT_EQ(fade.fadeImage->color.r, 0.0f);
    // 38 frames with the one in the constructor, just short of the end; three more make 41, just
    // past it.
    frames(37);
    EXPECT_TRUE(overlay->activeSelf());
    frames(3);
    EXPECT_EQ(fade.status, Status::None);
    EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(FadeTest, AFadeOutLoadsTheSceneAfterAboutTwoThirdsOfASecond) {
    frames(60);
    fade.FadeOutWithLoadScene("Title");
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_EQ(alpha(), 0.0f);
    const int n = framesUntilScene("Title");
    // One frame of slack, since the alpha is a sum of rounded float steps.
    EXPECT_GE(n, 40);
    EXPECT_LE(n, 41);
    frames(1);
    EXPECT_EQ(fade.status, Status::In) << "the title's first frame fades in";
    EXPECT_EQ(Fade::Instance(), &fade) << "the fade survives the load; the title's copy removed itself";
}

TEST_F(FadeTest, NothingMovesWhileTimeIsFrozen) {
    fade.FadeOutWithLoadScene("Title");
    frames(10);
    const float a = alpha();
    engine.time().setTimeScale(0);
    frames(300);
    EXPECT_EQ(alpha(), a);
    // No scene has been loaded in this test, so the name stays empty until the fade's load
    // happens.
    EXPECT_EQ(world.activeSceneName(), "");
    engine.time().setTimeScale(1);
    // About 40 - 10 = 30 frames should remain; far fewer would mean that the frozen frames
    // counted.
    EXPECT_GT(framesUntilScene("Title"), 25);
}

TEST_F(FadeTest, TheLaterCallWins) {
    fade.FadeOutWithLoadScene("Title");
    frames(20);
    fade.FadeOutWithLoadScene("Option");
    EXPECT_EQ(alpha(), 0.0f) << "restarted from transparent";
    const int n = framesUntilScene("Option");
    EXPECT_GE(n, 40);
    EXPECT_LE(n, 41);
}

TEST_F(FadeTest, AFadeInDuringAFadeOutCancelsTheLoad) {
    fade.FadeOutWithLoadScene("Title");
    frames(20);
    fade.FadeIn();
    EXPECT_EQ(alpha(), 1.0f);
    // Three times the length of a fade, so a load still pending would have happened by now.
    frames(120);
    EXPECT_EQ(world.activeSceneName(), "");
    EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(FadeTest, TheFadeContinuesFromWhatTheOverlayShows) {
    fade.FadeOutWithLoadScene("Title");
    // The missing 0.1 takes about 4 of the 40 frames, so 5 are enough only if the fade reads the
    // overlay's own alpha.
    fade.fadeImage->color.a = 0.9f;
    frames(5);
    EXPECT_EQ(world.activeSceneName(), "Title");
}

TEST_F(FadeTest, TheOverlayDoesNotSwallowTaps) {
    fade.FadeOutWithLoadScene("Title");
    EXPECT_FALSE(fade.fadeImage->raycastTarget);
}

TEST_F(FadeTest, AClickPlayedAfterStartingAFadeOutEndsBeforeTheLoad) {
    game::SoundManager& sound = addSound();
    frames(1);
    engine::GameObject& panel = spawn("Prefabs/UI/Result");
    panel.getComponent<game::ResultControl>()->StageSelect();
    ASSERT_EQ(playingSounds(), 1);
    EXPECT_LT(sound.seUiBtnClick->length(), 1 / Fade::FadeSpeed - 4 * Dt) << "the click fits inside the fade";
    int heardFrames = 0;
    // Stops at the load, or after 100 frames if it never comes.
    for (int i = 0; i < 100 && world.activeSceneName().empty(); ++i) {
        frames(1);
        if (playingSounds() > 0) ++heardFrames;
    }
    EXPECT_EQ(world.activeSceneName(), "StageSelect");
    // A frame counts only if the click still plays at its end, so the last, partly filled frame
    // may be missing from the sum.
    EXPECT_GE(heardFrames * Dt, sound.seUiBtnClick->length() - Dt) << "the whole click is heard";
}

}  // namespace
}  // namespace flow_test
