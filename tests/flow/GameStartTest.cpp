/*
 * Opens the start panel with chosen coins and upgrade levels, then checks its labels, its prices,
 * the purchases and the ways out of it. open() writes the progress into the save manager before
 * the panel's first frame, and the tests then call the panel's methods or tap the screen. Results
 * are read from the save manager, the save file, the labels, the fade and the stage controller's
 * IsReady flag. The stage controller is disabled, so no stage is needed.
 */
#include <gtest/gtest.h>

#include <limits>

#include "FlowFixture.h"
#include "game/core/StageData.h"
#include "game/feedback/PanelIntro.h"
#include "game/flow/GameStartControl.h"
#include "game/flow/OpeDescription.h"

namespace flow_test {
namespace {

using game::GameStartControl;

class GameStartTest : public FlowFixture {
  protected:
    GameStartTest() : save(addSave()), fade(addFade()), gm(addStage()) { addSound(); }

    /// Opens the panel with the given progress and gives it its first frame.
    engine::GameObject& open(int coins, int lvNum, int lvIntvl = 1) {
        // Set before the panel exists, so its first frame already shows these values.
        save.Coins = coins;
        save.LvArrowNum = lvNum;
        save.LvArrowIntvl = lvIntvl;
        engine::GameObject& p = spawn("Prefabs/UI/GameStart");
        panel = p.getComponent<GameStartControl>();
        frames(1);
        return p;
    }

    // Members are initialised in this order: addSave() steps its frame before the fade and the
    // stage controller exist.
    game::SaveManager& save;
    game::Fade& fade;
    game::GameManager& gm;
    GameStartControl* panel = nullptr;
};

TEST_F(GameStartTest, ShowsTheLevelAndTheCoins) {
    game::GameParameter::StageId = 3;
    engine::GameObject& p = open(420, 1);
    // The label counts from 1 while StageId counts from 0, so 3 reads as Level 4.
    EXPECT_EQ(textOf(p, "TxtStage"), "Level 4");
    EXPECT_EQ(textOf(p, "CoinBox/TxtCoin"), "420");
}

TEST_F(GameStartTest, AStageStartedWithoutALevelIsFreePlayAsOnTheResultPanel) {
    game::GameParameter::StageId = -1;
    engine::GameObject& p = open(0, 1);
    EXPECT_EQ(textOf(p, "TxtStage"), game::StageData::FreePlayLabel) << "never \"Level 0\"";
}

TEST_F(GameStartTest, PricesAreFiftyPerLevelPlusAHundred) {
    EXPECT_EQ(GameStartControl::LevelUpCost(1), 150);
    EXPECT_EQ(GameStartControl::LevelUpCost(2), 200);
    EXPECT_EQ(GameStartControl::LevelUpCost(3), 250);
    EXPECT_EQ(GameStartControl::LevelUpCost(4), 300);
}

// Levels no play reaches (hand-edited saves) must still give a real price:
// never negative (coins from nothing), never wrapped around.
TEST_F(GameStartTest, PricesOfUnreachableLevelsStayPositiveAndInRange) {
    // Levels below 1 are priced as level 1, that is 150.
    for (const int level : {-20, 0, std::numeric_limits<int>::min()}) {
        EXPECT_EQ(GameStartControl::LevelUpCost(level), GameStartControl::LevelUpCost(1)) << level;
    }
    // At 50 a level the largest int would overflow, so the level is capped at LevelUpCostLevelMax
    // before it is priced.
    const int top = GameStartControl::LevelUpCost(std::numeric_limits<int>::max());
    EXPECT_EQ(top, GameStartControl::LevelUpCost(GameStartControl::LevelUpCostLevelMax));
    EXPECT_GT(top, GameStartControl::LevelUpCost(5));
}

TEST_F(GameStartTest, TheLastLevelIsFollowedByItself) {
    using game::GameParameter;
    // -1 stands for no level, and the one after it is the first, 0.
    EXPECT_EQ(GameParameter::NextStageId(-1), 0);
    EXPECT_EQ(GameParameter::NextStageId(71), 72);
    EXPECT_EQ(GameParameter::NextStageId(GameParameter::StageIdMax), GameParameter::StageIdMax);
    GameParameter::StageId = GameParameter::StageIdMax;
    engine::GameObject& p = open(0, 1);
    // StageIdMax is therefore 999999999, and the number shown, one higher, still fits an int.
    EXPECT_EQ(textOf(p, "TxtStage"), "Level 1000000000");
}

// The price is compared only when the button is shown, so hidden rows leave it empty.
struct ButtonCase {
    int coins, level;
    bool shown;
    const char* price;
};

class UpgradeButtons : public GameStartTest, public testing::WithParamInterface<ButtonCase> {};

TEST_P(UpgradeButtons, ShowOnlyWhatCanBeBought) {
    const ButtonCase c = GetParam();
    // Both upgrades get the same level, so one row checks both buttons.
    engine::GameObject& p = open(c.coins, c.level, c.level);
    for (const char* button : {"BtnLvNum", "BtnLvIntvl"}) {
        EXPECT_EQ(shown(p, button), c.shown) << button;
        if (c.shown) {
            EXPECT_EQ(textOf(p, std::string(button) + "/Cost"), c.price) << button;
        }
    }
}

// 149 and 150 lie on either side of the first price, and 300 at level 4 is an exact match. Level 5
// is the last, so 9999 coins still show no button. Coins and level together keep the test names
// unique.
INSTANTIATE_TEST_SUITE_P(Table, UpgradeButtons,
                         testing::Values(ButtonCase{149, 1, false, ""}, ButtonCase{150, 1, true, "150"},
                                         ButtonCase{300, 4, true, "300"}, ButtonCase{9999, 5, false, ""},
                                         ButtonCase{250, 3, true, "250"}),
                         [](const auto& tested) {
                             return "Coins" + std::to_string(tested.param.coins) + "_Level" +
                                    std::to_string(tested.param.level);
                         });

TEST_F(GameStartTest, BuyingTheLastLevelSpendsEverythingAndHidesTheButton) {
    engine::GameObject& p = open(300, 4);
    // Level 4 costs 4 * 50 + 100 = 300, exactly the coins held.
    panel->LevelUpArrowNum();
    EXPECT_EQ(save.LvArrowNum, 5);
    EXPECT_EQ(save.Coins, 0);
    EXPECT_FALSE(shown(p, "BtnLvNum"));
    EXPECT_EQ(textOf(p, "CoinBox/TxtCoin"), "0");
}

TEST_F(GameStartTest, BuyingAtLevelOneShowsTheNextPriceAndSavesAtOnce) {
    engine::GameObject& p = open(400, 1);
    panel->LevelUpArrowIntvl();
    EXPECT_EQ(save.LvArrowIntvl, 2);
    // 400 - 150 = 250, which still covers the next price of 200, so the button stays.
    EXPECT_EQ(save.Coins, 250);
    EXPECT_EQ(textOf(p, "BtnLvIntvl/Cost"), "200");
    EXPECT_TRUE(shown(p, "BtnLvIntvl"));
    EXPECT_EQ(playingSounds(), 1) << "the click";

    // Read from the file rather than from memory, which shows that the purchase was written
    // without leaving the panel.
    EXPECT_EQ(savedInt("lvarrowintvl"), 2);
    EXPECT_EQ(savedInt("coins"), 250);
}

TEST_F(GameStartTest, BuyingHidesTheButtonWhenTheNextLevelIsTooDear) {
    engine::GameObject& p = open(349, 1);
    panel->LevelUpArrowNum();
    // 349 - 150 = 199, one coin short of the 200 for level 2, while the other upgrade is still at
    // level 1 and costs 150.
    EXPECT_EQ(save.Coins, 199);
    EXPECT_FALSE(shown(p, "BtnLvNum"));
    EXPECT_TRUE(shown(p, "BtnLvIntvl")) << "the other upgrade keeps its own state";
}

TEST_F(GameStartTest, BuyingOneUpgradeHidesTheOtherWhenItIsNoLongerAffordable) {
    engine::GameObject& p = open(250, 1);
    ASSERT_TRUE(shown(p, "BtnLvIntvl"));
    panel->LevelUpArrowNum();
    // 250 - 150 = 100. Both buttons have to be refreshed after either purchase, because they share
    // the coins.
    EXPECT_EQ(save.Coins, 100);
    EXPECT_FALSE(shown(p, "BtnLvIntvl")) << "150 coins are no longer there";
}

TEST_F(GameStartTest, ATapOnAnUpgradeBuysItAndDoesNotStartPlay) {
    engine::GameObject& p = open(400, 1);
    // The panel holds presses back while it eases in, so a tap sent too early would not reach the
    // button.
    const auto* intro = p.getComponent<game::PanelIntro>();
    ASSERT_TRUE(intro);
    while (!intro->TakesPresses()) frames(1);  // shown, eased in and taking presses
    tap({360 - 170, 420});
    EXPECT_EQ(save.LvArrowNum, 2);
    // The same tap must not also count as a tap on the empty screen, which would start play and
    // remove the panel.
    EXPECT_FALSE(gm.IsReady);
    EXPECT_TRUE(p.activeSelf());
    EXPECT_FALSE(p.isDestroying());
}

TEST_F(GameStartTest, ATapOnEmptyScreenStartsPlayAndShowsTheGuide) {
    open(400, 1);
    frames(1);
    // Unlike the upgrade buttons, the empty screen is tapped here without waiting for
    // TakesPresses().
    tap({360, 760});
    EXPECT_TRUE(gm.IsReady);
    EXPECT_EQ(save.LvArrowNum, 1);
    // The panel is gone, and the guide there, one frame after the tap.
    frames(1);
    EXPECT_TRUE(world.findObjectsOfType<GameStartControl>().empty());
    ASSERT_EQ(world.findObjectsOfType<game::OpeDescription>().size(), 1u);
    // Half a second without input shows that the guide does not close by itself.
    frames(30);
    EXPECT_EQ(world.findObjectsOfType<game::OpeDescription>().size(), 1u) << "stays until the next touch";
    tap({300, 600});
    frames(1);
    EXPECT_TRUE(world.findObjectsOfType<game::OpeDescription>().empty());
}

TEST_F(GameStartTest, LeavingForStageSelectOrOptionsDoesNotStartPlay) {
    open(0, 1);
    panel->ToStageSelect();
    EXPECT_TRUE(game::GameParameter::IsFromGameStart);
    EXPECT_EQ(fade.sceneName, "StageSelect");
    // No frame passes in between, so the second call simply replaces the scene the first one asked
    // for.
    panel->ToOption();
    EXPECT_EQ(fade.sceneName, "Option");
    EXPECT_EQ(fade.status, game::Fade::eFade::Out);
    frames(5);
    EXPECT_FALSE(gm.IsReady);
    EXPECT_EQ(playingSounds(), 0) << "neither plays a sound";
}

}  // namespace
}  // namespace flow_test
