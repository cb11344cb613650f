/*
 * Runs the stage controller through set-up, play, a clear and a loss, and checks what it leaves in
 * the world, the HUD labels, the save data and the analytics reports. A test first places whatever
 * the set-up has to find, then calls startStage(), and calls GetReady() where play has to be
 * running. Panel templates are assigned to gm between startStage() and the call that opens them.
 * Time moves only when a test steps frames, so delays are checked just before and just after they
 * run out.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ArenaFixture.h"
#include "engine/core/Template.h"
#include "engine/ui/Text.h"
#include "game/core/SaveManager.h"
#include "game/feedback/CoinEffControl.h"
#include "game/flow/ResultControl.h"

using namespace engine;
using arena_test::ArenaFixture;
using game::GameManager;
using game::GameParameter;
using Report = AnalyticsReport;

namespace {

/// A template made in code: one empty object named `name`.
TemplateRef panelTemplate(const std::string& name, int id) {
    ObjectData root;
    root.name = name;
    return std::make_shared<Template>(id, "test/" + name, "test", root);
}

// A missing label gives a text of its own, so it fails a comparison readably and can't pass for a
// label that is present but empty.
std::string textOf(const Ref<Text>& t) { return t ? t->text : "<no label>"; }

}  // namespace

class GameManagerTest : public ArenaFixture {
  protected:
    // Objects already being destroyed are left out, so a panel on its way out doesn't add to the
    // count.
    int countNamed(const std::string& name) const {
        int n = 0;
        world.forEachObject([&](GameObject& o) {
            if (o.name() == name && !o.isDestroying()) ++n;
        });
        return n;
    }
    game::SaveManager& addSaveManager() {
        return world.createObject("SaveManager").addComponent<game::SaveManager>();
    }
};

TEST_F(GameManagerTest, SetUpPlacesBowEndLineAndMarkerFromTheStartPoint) {
    // The sea must exist before startStage(), since SeaHeight is expected to take its Y of -3.5.
    world.createObject("PlaneSea").transform().setPosition({0, -3.5f, 0});
    // From a start Z of -4 the end line lands 2 ahead at -2 and the marker 10 ahead at 6. The
    // marker keeps X 3, but its Y is 0.01 and not the start point's 1.5.
    startStage({3, 1.5f, -4});

    ASSERT_TRUE(gm->BowObj);
    EXPECT_EQ(gm->BowObj->transform().position(), Vec3(3, 1.5f, -4));
    EXPECT_TRUE(nearlyEqual(gm->BowObj->transform().forward(), kForward));
    EXPECT_EQ(gm->BowCtrl.get(), gm->BowObj->getComponent<game::BowControl>());
    frame();  // the start point goes at the end of the set-up frame
    EXPECT_EQ(world.findWithTag("Player"), nullptr);

    // The end line always lands at X 0 and Y 0, whatever the start point's X and Y.
    EXPECT_FLOAT_EQ(gm->EndLineZ, -2.0f);
    EXPECT_EQ(endLine->transform().position(), Vec3(0, 0, -2));
    EXPECT_EQ(gm->MarkerObj->transform().position(), Vec3(3, 0.01f, 6));

    EXPECT_EQ(gm->TargetMngr.get(), tm);
    EXPECT_FLOAT_EQ(gm->SeaHeight, -3.5f);
    EXPECT_EQ(gm->mainCam.get(), Camera::main());
    EXPECT_TRUE(gm->canvasText);
    EXPECT_FALSE(gm->IsReady);
    EXPECT_FALSE(gm->IsClear);
    EXPECT_EQ(analytics->reports(), (std::vector<Report>{{Report::Kind::LevelStart, "-1"}}));
}

TEST_F(GameManagerTest, ItsSetUpRunsBeforeComponentsCreatedEarlierInTheScene) {
    startStage();  // the camera object is created before the controller's
    ASSERT_TRUE(cameraCtrl->trnsMark);
    EXPECT_EQ(&cameraCtrl->trnsMark->gameObject(), gm->MarkerObj.get());
    EXPECT_EQ(marker->trnsBow.get(), &gm->BowObj->transform());
    EXPECT_EQ(bow->markCtrl.get(), marker);
}

TEST_F(GameManagerTest, WithoutAStageChoiceTheStagePlaysTheBonusClock) {
    startStage();
    EXPECT_EQ(gm->stageType, 1);
    EXPECT_EQ(textOf(gm->txtCoin), "0");
    EXPECT_EQ(textOf(gm->txtTime), "60");
    frames(30);
    EXPECT_EQ(textOf(gm->txtTime), "60");  // the clock waits for play

    gm->GetReady();
    frame();
    // One frame of play leaves slightly less than 60 seconds, so 59 shows that the label drops the
    // fraction instead of rounding.
    EXPECT_EQ(textOf(gm->txtTime), "59");
    float before = gm->gameTimer;
    // The guard turns a clock that never ends the stage into a failed assertion instead of an
    // endless loop. The value kept before each frame shows that the limit was crossed in the very
    // frame that cleared the stage.
    int guard = 0;
    while (!gm->IsClear && guard++ < 4000) {
        before = gm->gameTimer;
        frame();
    }
    // Cleared in the frame in which the clock reached 60, showing "0".
    ASSERT_TRUE(gm->IsClear);
    EXPECT_LT(before, GameManager::TimeLim);
    EXPECT_GE(gm->gameTimer, GameManager::TimeLim);
    EXPECT_EQ(textOf(gm->txtTime), "0");
    const float atClear = gm->gameTimer;
    frames(10);
    EXPECT_EQ(gm->gameTimer, atClear);  // the clock stops with the stage
}

TEST_F(GameManagerTest, ANormalStageHidesTheBonusHudAndNeverEndsByTime) {
    // The choice has to be made before startStage(), because the set-up derives stageType from it.
    GameParameter::StageId = 0;
    startStage();
    EXPECT_EQ(gm->stageType, 0);
    ASSERT_TRUE(gm->imgCoin && gm->imgTime);
    EXPECT_FALSE(gm->imgCoin->activeSelf());
    EXPECT_FALSE(gm->imgTime->activeSelf());
    EXPECT_EQ(textOf(gm->txtCoin), "");
    EXPECT_EQ(textOf(gm->txtTime), "");
    EXPECT_EQ(analytics->reports().front().levelText, "0");

    gm->GetReady();
    seconds(61);
    EXPECT_FALSE(gm->IsClear);
    // Proves that the clock did run past the limit, so the stage is not merely unfinished because
    // time stood still.
    EXPECT_GT(gm->gameTimer, 60.5f);
    EXPECT_EQ(textOf(gm->txtTime), "");
}

TEST_F(GameManagerTest, ClearingRewardsSavesAndReportsOnlyForARealStageOutsideDebug) {
    struct Case {
        int stageId;
        bool isDebug;
        bool rewarded;
    };
    for (const Case c : {Case{3, false, true}, Case{3, true, false}, Case{-1, false, false}}) {
        SCOPED_TRACE(testing::Message() << "StageId " << c.stageId << " IsDebug " << c.isDebug);
        // Each round starts from an empty world; the frame lets the destruction finish before new
        // managers are created.
        world.forEachObject([&](GameObject& o) { world.destroy(o); });
        frame();
        GameParameter::ResetForTests();
        GameParameter::StageId = c.stageId;
        analytics->clear();
        game::SaveManager& save = addSaveManager();
        startStage();
        // Set after the set-up, so the starting amounts are known whatever the set-up did. A
        // rewarded clear gives 40 + 100 = 140; adding the 7 picked coins would give 147.
        save.Coins = 40;
        save.ClearStageId = 1;
        gm->IsDebug = c.isDebug;
        gm->GetReady();
        gm->pickedCoin = 7;
        // Drops the reports made so far, leaving only what StageEnd() sends.
        analytics->clear();

        gm->StageEnd();
        EXPECT_TRUE(gm->IsClear);
        EXPECT_EQ(save.Coins, c.rewarded ? 140 : 40);  // picked coins are never added
        EXPECT_EQ(save.ClearStageId, c.rewarded ? 3 : 1);
        const std::vector<Report> expected =
            c.rewarded ? std::vector<Report>{{Report::Kind::LevelFinish, "3", true, 100.0}}
                       : std::vector<Report>{};
        EXPECT_EQ(analytics->reports(), expected);
    }
}

TEST_F(GameManagerTest, TheResultPanelComesAfterOneAndAHalfSecondsInItsClearedLayout) {
    startStage();
    gm->prefabResult = panelTemplate("ResultPanel", 900001);
    gm->GetReady();
    gm->StageEnd();
    // The checks at 1.4 s and 1.6 s lie on either side of the 1.5 s delay.
    seconds(1.4f);
    EXPECT_EQ(countNamed("ResultPanel"), 0);
    seconds(0.2f);
    EXPECT_EQ(countNamed("ResultPanel"), 1);
}

TEST_F(GameManagerTest, TheResultPanelGetsItsRateBeforeItsFirstFrame) {
    startStage();
    ObjectData root;
    root.name = "ResultPanel";
    ComponentData result;
    result.type = TypeRegistry::instance().find("ResultControl");
    // No fields are given, so the template supplies no rate or isClear of its own.
    result.fields = Json::object();
    root.components.push_back(result);
    gm->prefabResult = std::make_shared<Template>(900002, "test/ResultPanel", "test", root);
    gm->StageEnd();
    game::ResultControl* panel = nullptr;
    // Looking after every single frame catches the panel as soon as it can be found, before it has
    // run for long.
    for (int i = 0; i < 100 && !panel; ++i) {
        frame();
        panel = world.findObjectOfType<game::ResultControl>();
    }
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->rate, 1);
    EXPECT_TRUE(panel->isClear);
}

TEST_F(GameManagerTest, GameOverTwiceOrAfterAClearStartsOneSequenceAndOneReport) {
    startStage();
    gm->prefabGameOver = panelTemplate("GameOverPanel", 900003);
    gm->IsDebug = true;  // losing reports all the same
    gm->GetReady();
    analytics->clear();
    gm->GameOver(0.1f);
    gm->GameOver(0.1f);
    seconds(2);
    EXPECT_EQ(countNamed("GameOverPanel"), 1);
    EXPECT_EQ(analytics->reports(), (std::vector<Report>{{Report::Kind::LevelFinish, "-1", false, 0.0}}));

    analytics->clear();
    gm->StageEnd();  // a later clear still runs (its callers test IsClear), but a loss after a clear does not
    gm->GameOver(0.1f);
    seconds(2);
    EXPECT_EQ(countNamed("GameOverPanel"), 1);
    // With debug on and no stage chosen the clear sends no report, so an entry here would have to
    // come from the refused loss.
    EXPECT_TRUE(analytics->reports().empty());
}

TEST_F(GameManagerTest, GameOverShakesTheCameraAfterItsWaitThenOpensThePanel) {
    startStage();
    gm->prefabGameOver = panelTemplate("GameOverPanel", 900004);
    const Vec3 camHome = gm->mainCam->transform().position();
    gm->GetReady();
    gm->GameOver(1.0f);
    seconds(0.95f);
    EXPECT_EQ(gm->mainCam->transform().position(), camHome);
    float largest = 0;
    // A single frame of the shake may lie close to home, so the largest offset over several frames
    // is compared.
    for (int i = 0; i < 15; ++i) {
        frame();
        largest = std::max(largest, glm::length(gm->mainCam->transform().position() - camHome));
    }
    EXPECT_GT(largest, 0.05f);
    // An offset of up to 0.9 on each axis is at most 0.9 x sqrt(3), about 1.56, from home; the
    // small extra allows for float rounding.
    EXPECT_LT(largest, 0.9f * std::sqrt(3.0f) + 1e-3f);
    EXPECT_EQ(countNamed("GameOverPanel"), 0);
    seconds(0.8f);
    EXPECT_TRUE(nearlyEqual(gm->mainCam->transform().position(), camHome));
    EXPECT_EQ(countNamed("GameOverPanel"), 1);
}

TEST_F(GameManagerTest, EachPickedCoinShowsItsOwnCountHalfASecondLater) {
    startStage();
    gm->GetReady();
    // Picks at 0 s and 0.2 s are due on the label at 0.5 s and 0.7 s. The checks fall at 0.45,
    // 0.55, 0.65 and 0.75 s and read 0, 1, 1 and 2. The first pick must show 1 although pickedCoin
    // is already 2 by then.
    gm->PickCoin();
    seconds(0.2f);
    gm->PickCoin();
    EXPECT_EQ(gm->pickedCoin, 2);
    seconds(0.25f);
    EXPECT_EQ(textOf(gm->txtCoin), "0");
    seconds(0.1f);
    EXPECT_EQ(textOf(gm->txtCoin), "1");
    seconds(0.1f);
    EXPECT_EQ(textOf(gm->txtCoin), "1");
    seconds(0.1f);
    EXPECT_EQ(textOf(gm->txtCoin), "2");
}

TEST_F(GameManagerTest, MissingManagersAndPanelsNeverStopTheStage) {
    startStage();  // no fade, save data, music, effects, panels or sounds in this stage
    gm->bgmClip = nullptr;
    gm->GetReady();
    // A real stage number, set only now, makes the clear one that would reward and save, with no
    // save manager there to take it.
    GameParameter::StageId = 2;
    gm->StageEnd();
    seconds(2);
    EXPECT_TRUE(gm->IsClear);
    EXPECT_EQ(gm->RateToBonus(4), 5);
}

TEST_F(GameManagerTest, ACoinEffectFliesFromTheCoinsScreenPointUnderTheTextCanvas) {
    startStage();
    gm->prefabCoinEff = tmpl("Prefabs/UI/CoinEff");
    const Vec3 coin{1, 2, 15};
    gm->RequestCoinEff(coin);
    auto* eff = world.findObjectOfType<game::CoinEffControl>();
    ASSERT_NE(eff, nullptr);
    EXPECT_EQ(eff->transform().parent(), &gm->canvasText->transform());
    EXPECT_FLOAT_EQ(eff->timer, 0);
    EXPECT_GT(eff->lifeTime, 0);
    // It heads from the coin's screen point to the HUD coin in the top-left corner.
    const Vec3 from = gm->mainCam->worldToScreenPoint(coin);
    const Vec3 to{game::CoinEffControl::Xofs, GameParameter::CurScreenH + game::CoinEffControl::Yofs, 0};
    // Only the direction is compared, so the effect's speed may change freely. The screen point's
    // depth is left out because the flight is flat on the canvas.
    EXPECT_TRUE(
        nearlyEqual(glm::normalize(eff->velocity), glm::normalize(to - Vec3(from.x, from.y, 0)), 1e-3f));
}
