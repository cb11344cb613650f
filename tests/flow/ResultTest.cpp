/*
 * Creates the result and game over panels and checks their layouts and where their buttons lead.
 * The result panel settles its layout in its first frame: cleared if SetRate was called before it,
 * failed if not, which is why open() makes that call before stepping. The buttons' methods change
 * StageId where needed, play a click and start a fade-out, so tests read the level, the fade's
 * scene name and the sounds.
 */
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "game/feedback/PanelIntro.h"
#include "game/flow/GameOverControl.h"
#include "game/flow/ResultControl.h"

namespace flow_test {
namespace {

using game::ResultControl;

class ResultTest : public FlowFixture {
  protected:
    ResultTest() : fade(addFade()) {
        addSound();
        // Gets the fade's own first frame, which starts a fade-in, out of the way before a test
        // asks for a fade-out.
        frames(1);
    }

    /// The panel as the stage controller creates it: SetRate before its first frame.
    engine::GameObject& open(bool cleared) {
        engine::GameObject& p = spawn("Prefabs/UI/Result");
        result = p.getComponent<ResultControl>();
        if (cleared) result->SetRate(1);
        frames(1);
        return p;
    }

    game::Fade& fade;
    ResultControl* result = nullptr;
};

TEST_F(ResultTest, TheClearedLayoutShowsLevelRateAndReward) {
    game::GameParameter::StageId = 0;
    engine::GameObject& p = open(true);
    EXPECT_EQ(textOf(p, "Card/TxtStage"), "Level 1");
    EXPECT_EQ(textOf(p, "Card/TxtRate"), "x 1");
    EXPECT_EQ(textOf(p, "Card/TxtCoin"), "100");
    EXPECT_EQ(textOf(p, "Card/TxtCoinTotal"), "100");
    // TxtLose belongs to the cleared layout, whatever its name suggests; the failed one shows
    // TxtFail.
    for (const char* part :
         {"Card/ImgCoin", "Card/TxtComplete", "Card/ImgLine", "Card/TxtLose", "Card/BtnNext"})
        EXPECT_TRUE(shown(p, part)) << part;
    EXPECT_FALSE(shown(p, "Card/TxtFail"));
}

TEST_F(ResultTest, APanelShownWithoutARateTakesTheFailedLayout) {
    game::GameParameter::StageId = 4;
    engine::GameObject& p = open(false);
    // textOf() reads hidden labels too, so this checks that the texts were emptied, not just that
    // they are out of sight.
    for (const char* label : {"Card/TxtStage", "Card/TxtRate", "Card/TxtCoin", "Card/TxtCoinTotal"})
        EXPECT_EQ(textOf(p, label), "") << label;
    for (const char* part : {"Card/ImgCoin", "Card/TxtComplete", "Card/ImgLine", "Card/TxtLose"})
        EXPECT_FALSE(shown(p, part)) << part;
    EXPECT_TRUE(shown(p, "Card/TxtFail"));
}

// The level just played, the level Next() must set and the scene it must fade to.
struct NextCase {
    int from;
    int to;
    const char* scene;
};

class ResultNext : public ResultTest, public testing::WithParamInterface<NextCase> {};

TEST_P(ResultNext, GoesToTheNextLevelsScene) {
    game::GameParameter::StageId = GetParam().from;
    open(true);
    result->Next();
    EXPECT_EQ(game::GameParameter::StageId, GetParam().to);
    EXPECT_EQ(fade.status, game::Fade::eFade::Out);
    EXPECT_EQ(fade.sceneName, GetParam().scene);
    EXPECT_EQ(playingSounds(), 1) << "the click";
}

// Covers the step into a bonus level and out of it, and -1, no level, which leads to the first.
// The scene names double as test names, so each may appear only once.
INSTANTIATE_TEST_SUITE_P(Levels, ResultNext,
                         testing::Values(NextCase{0, 1, "stage002"}, NextCase{8, 9, "bonus001"},
                                         NextCase{9, 10, "stage010"}, NextCase{17, 18, "stage008"},
                                         NextCase{-1, 0, "stage001"}),
                         [](const auto& tested) { return std::string(tested.param.scene); });

TEST_F(ResultTest, TwoQuickPressesOfNextAdvanceOneLevelOnly) {
    game::GameParameter::StageId = 3;
    open(true);
    result->Next();
    // The number counts sources given back too, so the first click may end before the second
    // without upsetting the comparison.
    const int firstClick = lastSoundId();
    // Long enough for the overlay to have darkened, so an alpha of 0 after the second press proves
    // a restart.
    frames(10);
    result->Next();
    // The second press finds the level already advanced from 3 to 4 and must leave it there.
    EXPECT_EQ(game::GameParameter::StageId, 4);
    EXPECT_EQ(fade.sceneName, "stage005");
    EXPECT_EQ(fade.fadeImage->color.a, 0.0f) << "the second press restarts the fade";
    EXPECT_EQ(lastSoundId(), firstClick + 1) << "and clicks again";
}

TEST_F(ResultTest, RetryReloadsTheActiveSceneAtTheSameLevel) {
    // Retry() takes the name of the active scene, so any loaded scene serves and no stage is
    // needed.
    ASSERT_EQ(world.loadSceneNow("Title"), "");
    game::GameParameter::StageId = 6;
    open(true);
    result->Retry();
    EXPECT_EQ(fade.sceneName, "Title");
    EXPECT_EQ(game::GameParameter::StageId, 6);
}

TEST_F(ResultTest, StageSelectLeavesForTheGrid) {
    open(true);
    result->StageSelect();
    EXPECT_EQ(fade.sceneName, "StageSelect");
    EXPECT_EQ(playingSounds(), 1);
}

TEST_F(ResultTest, TheGameOverPanelRetriesTheSameLevel) {
    // A scene other than the Title used above, so a fixed name in the panel would not pass.
    ASSERT_EQ(world.loadSceneNow("Option"), "");
    game::GameParameter::StageId = 2;
    engine::GameObject& p = spawn("Prefabs/UI/GameOver");
    frames(1);
    p.getComponent<game::GameOverControl>()->Retry();
    EXPECT_EQ(fade.sceneName, "Option");
    EXPECT_EQ(game::GameParameter::StageId, 2);
    EXPECT_EQ(playingSounds(), 1);
}

TEST_F(ResultTest, TheNextButtonOnScreenCallsNext) {
    game::GameParameter::StageId = 0;
    open(true);
    // PressDelay is in seconds and the cast cuts off the fraction, so one frame is added: a delay
    // of 0.33 s would give 19.8, cut to 19, and 20 frames with the extra one.
    frames(1 + static_cast<int>(game::PanelIntro::PressDelay * 60));  // the panel holds presses back at first
    // Measured from the middle of a 720 x 1280 screen, at y = 640 + 20 - 195 = 465.
    tap({360, 640 + 20 - 195});
    EXPECT_EQ(game::GameParameter::StageId, 1);
    EXPECT_EQ(fade.sceneName, "stage002");
}

}  // namespace
}  // namespace flow_test
