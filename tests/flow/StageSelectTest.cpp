/*
 * Checks the stage-select screen in its real scene: button labels and marks, scrolling, the coin
 * count, and where a level button or the exit leads. Each test starts with open(), which writes a
 * save through a separate engine, loads the scene and leaves the screen and its buttons in two
 * fixture fields. Presses are mostly direct calls to the handlers. Their effect is read from the
 * static StageId and the scene name held by the Fade, so no test waits for the next scene to load.
 */
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "engine/ui/Image.h"
#include "game/core/StageData.h"
#include "game/flow/StageBtnControl.h"
#include "game/flow/StageSelectControl.h"

namespace flow_test {
namespace {

class StageSelectTest : public FlowFixture {
  protected:
    /// Opens the real scene with `coins` saved (and `cleared` the last level cleared).
    void open(int coins, int cleared = -1) {
        {
            // The inner braces destroy this engine before the scene is loaded, so the screen
            // starts from the saved file and not from a SaveManager still alive in its own world.
            engine::Engine first(config());
            auto& save = first.world().createObject("SaveManager").addComponent<game::SaveManager>();
            first.frame(Dt);
            save.AddCoins(coins);
            save.ClearStageId = cleared;
            save.SaveAllData();
        }
        ASSERT_EQ(world.loadSceneNow("StageSelect"), "");
        frames(2);
        control = world.findObjectOfType<game::StageSelectControl>();
        ASSERT_TRUE(control);
        buttons = world.findObjectsOfType<game::StageBtnControl>();
    }

    game::StageSelectControl* control = nullptr;
    // Borrowed from the world and empty until open() has run. Tests pick a button by position, so
    // they rely on the list being in idx order, which the first test checks.
    std::vector<game::StageBtnControl*> buttons;
};

TEST_F(StageSelectTest, SeventyTwoUnlockedButtonsLabelledOneToSeventyTwo) {
    open(0);
    ASSERT_EQ(buttons.size(), 72u);
    for (size_t i = 0; i < buttons.size(); ++i) {
        const game::StageBtnControl& b = *buttons[i];
        EXPECT_EQ(b.idx, static_cast<int>(i));
        EXPECT_EQ(b.txtStage->text, std::to_string(i + 1));
        EXPECT_TRUE(b.isUnlock);
        EXPECT_FALSE(b.imgLock->activeSelf());
        EXPECT_EQ(b.imgMark->color, game::StageBtnControl::NotClearedTint);
        EXPECT_EQ(&b.transform().parent()->gameObject(), &control->stgBtnRoot->gameObject());
    }
}

class StageSelectMarks : public StageSelectTest, public testing::WithParamInterface<int> {};

// The parameter is the index of the last cleared level, so the marked button is one higher: -1
// marks index 0, 4 marks 5, and 70 marks 71, the last one. Lock and tint must stay the same
// whatever was cleared.
TEST_P(StageSelectMarks, MarkTheNextLevelAndTheBonusLevelsWithoutChangingTheButtons) {
    const int cleared = GetParam();
    open(0, cleared);
    int bonus = 0;
    for (const game::StageBtnControl* b : buttons) {
        const bool next = b->idx == cleared + 1;
        EXPECT_EQ(b->isNext, next) << b->idx;
        EXPECT_EQ(b->imgFace->color == game::StageBtnControl::NextFace, next) << b->idx;
        const bool isBonus = game::StageData::GetStageInfo(b->idx).stgType == 1;
        EXPECT_EQ(b->imgBonus->activeSelf(), isBonus) << b->idx;
        bonus += isBonus ? 1 : 0;
        EXPECT_TRUE(b->isUnlock);
        EXPECT_EQ(b->imgMark->color, game::StageBtnControl::NotClearedTint);
    }
    // Without a bonus level in the table the loop above would pass with every bonus mark hidden,
    // so at least one is required.
    EXPECT_GE(bonus, 1);
    EXPECT_TRUE(buttons.at(9)->imgBonus->activeSelf()) << "level 10 is the bonus stage";
    buttons.at(71)->OnBtnClick();
    EXPECT_EQ(game::GameParameter::StageId, 71) << "a button loads its level as before";
}

INSTANTIATE_TEST_SUITE_P(LastCleared, StageSelectMarks, testing::Values(-1, 4, 70),
                         [](const testing::TestParamInfo<int>& cleared) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so -1 cannot appear as it is. The others become level
                             // numbers: 4 gives Level5.
                             return cleared.param < 0 ? std::string("None")
                                                      : "Level" + std::to_string(cleared.param + 1);
                         });

TEST_F(StageSelectTest, TheMouseWheelScrollsTheGridAsADragDoes) {
    open(0);
    engine::RectTransform& content = *control->scrRect->content;
    const float top = content.anchoredPosition.y;
    const engine::Vec2 overGrid{360, 640};
    engine.input().push(engine::Input::EventType::Move, overGrid);  // the pointer over the grid
    engine.input().pushWheel(-2);  // rolled towards the user: further down the list
    frames(1);
    const float down = content.anchoredPosition.y;
    EXPECT_NEAR(down - top, 2 * engine::ScrollRect::WheelStep, 1.0f);
    engine.input().pushWheel(5);  // back past the top: clamped like a drag
    frames(1);
    // Two steps down and five back would end three steps past the top, so only the clamp brings y
    // back to its starting value.
    EXPECT_NEAR(content.anchoredPosition.y, top, 1.0f);
}

TEST_F(StageSelectTest, ShowsTheCoinsSavedWhenItOpened) {
    open(730);
    EXPECT_EQ(control->txtCoin->text, "730");
}

struct LevelCase {
    int idx;
    const char* scene;
};

class LevelButtons : public StageSelectTest, public testing::WithParamInterface<LevelCase> {};

TEST_P(LevelButtons, LoadTheirLevelsScene) {
    open(0);
    buttons.at(static_cast<size_t>(GetParam().idx))->OnBtnClick();
    EXPECT_EQ(game::GameParameter::StageId, GetParam().idx);
    EXPECT_EQ(game::Fade::Instance()->sceneName, GetParam().scene);
}

// Index and scene number part ways after the bonus stage at index 9: index 17 loads stage017, not
// stage018, and later levels reuse earlier scenes. The scene also names the test case, so each may
// appear only once here.
INSTANTIATE_TEST_SUITE_P(Mapping, LevelButtons,
                         testing::Values(LevelCase{0, "stage001"}, LevelCase{8, "stage009"},
                                         LevelCase{9, "bonus001"}, LevelCase{17, "stage017"},
                                         LevelCase{18, "stage008"}, LevelCase{71, "stage013"}),
                         [](const auto& tested) { return std::string(tested.param.scene); });

TEST_F(StageSelectTest, ALockedButtonDoesNothing) {
    open(0);
    game::StageBtnControl& b = *buttons.at(3);
    b.SetUp(3, false, true, control);
    EXPECT_TRUE(b.imgLock->activeSelf());
    b.OnBtnClick();
    EXPECT_EQ(game::GameParameter::StageId, -1);
    // The opening fade is still running two frames after the load. A click that started a scene
    // change would have switched it to Out.
    EXPECT_EQ(game::Fade::Instance()->status, game::Fade::eFade::In);
}

TEST_F(StageSelectTest, ExitReturnsToTheCurrentLevelOrToLevelOne) {
    open(0);
    control->OnExitBtn();
    EXPECT_EQ(game::Fade::Instance()->sceneName, "stage001");
    EXPECT_EQ(game::GameParameter::StageId, -1);
    game::GameParameter::StageId = 10;
    control->OnExitBtn();
    // StageId is an index: 10 is the eleventh level, which loads stage010 because the bonus stage
    // takes index 9.
    EXPECT_EQ(game::Fade::Instance()->sceneName, "stage010");
}

TEST_F(StageSelectTest, BackLeavesAsTheExitButtonDoes) {
    open(0);
    game::GameParameter::StageId = 10;
    EXPECT_TRUE(pressBack()) << "the screen takes back instead of quitting the game";
    EXPECT_EQ(game::Fade::Instance()->sceneName, "stage010");
}

}  // namespace
}  // namespace flow_test
