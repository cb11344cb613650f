// The pause on a stage: the HUD button, the panel, game time, the marker, focus
// loss and "Back".

#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "game/bow/BowControl.h"
#include "game/bow/MarkerControl.h"
#include "game/flow/PauseControl.h"
#include "game/targets/TargetBase.h"
#include "game/targets/TargetManager.h"
#include "tests/support/FileText.h"

namespace flow_test {
namespace {

using game::PauseControl;

// Loads the real Stage scene for each test, which then stands behind its start panel until play()
// is called. Tests press the pause button on screen, lose focus, press back or call the pause
// control directly, and compare its flag with the stage's own, the time scale and what is shown.
class PauseTest : public FlowFixture {
  protected:
    /// Where the HUD's pause button sits on a 720 x 1280 screen.
    static constexpr engine::Vec2 PauseButton{720 - 66, 1280 - 90};
    // Clear of the pause button and of the panel's controls, so a press here lands on the panel's
    // open area.
    static constexpr engine::Vec2 OpenGround{360, 300};

    // A fatal failure here keeps gtest from running the test body, so tests can use gm and pause
    // unchecked. It may be called again within a test: it loads the scene anew and fetches both
    // pointers again.
    void SetUp() override {
        ASSERT_EQ(world.loadSceneNow("Stage"), "");
        frames(2);
        gm = game::GameManager::Instance();
        pause = world.findObjectOfType<PauseControl>();
        ASSERT_TRUE(gm && pause);
    }
    void play() {
        // Does what leaving the start panel does, without a tap that the bow might also see.
        gm->GetReady();
        frames(2);
    }
    bool buttonShown() const { return pause->btnPause->activeInHierarchy(); }
    bool panelShown() const { return pause->objPanel->activeInHierarchy(); }
    game::MarkerControl& marker() const { return *gm->MarkerObj->getComponent<game::MarkerControl>(); }
    /// Pressed in one frame, lifted in the next.
    void slowTap(engine::Vec2 at) {
        // Two frames, unlike tap(), so the game sees the press held for a frame, as an aim would
        // be.
        engine.input().push(engine::Input::EventType::Down, at);
        frames(1);
        engine.input().push(engine::Input::EventType::Up, at);
        frames(1);
    }
    std::string saved() const { return testsupport::readFile(saveFile()); }

    game::GameManager* gm = nullptr;
    PauseControl* pause = nullptr;
};

TEST_F(PauseTest, TheButtonShowsOnlyWhilePlayRuns) {
    EXPECT_FALSE(buttonShown()) << "not over the start panel";
    play();
    EXPECT_TRUE(buttonShown());
    gm->StageEnd();
    frames(1);
    EXPECT_FALSE(buttonShown()) << "not once the stage is over";
    // The button is hidden by now, so the method is called directly to check its own guard.
    pause->Pause();
    EXPECT_FALSE(pause->isPause) << "an ended stage does not pause";
}

TEST_F(PauseTest, TheButtonStopsGameTimeAndItsTapShootsNothing) {
    play();
    // Waits up to 600 frames, ten seconds of game time, for the first target to appear.
    for (int i = 0; i < 600 && gm->TargetMngr->TargetList.empty(); ++i) frames(1);
    ASSERT_FALSE(gm->TargetMngr->TargetList.empty()) << "an enemy walks";
    frames(30);
    const engine::Transform& walker = gm->TargetMngr->TargetList.front()->transform();
    slowTap(PauseButton);
    // Read after the pause has begun, so any later difference is movement during the pause.
    const engine::Vec3 enemy = walker.position();
    EXPECT_TRUE(pause->isPause);
    EXPECT_TRUE(gm->IsPause);
    EXPECT_TRUE(panelShown());
    EXPECT_FALSE(buttonShown());
    EXPECT_EQ(engine.time().timeScale(), 0.0f);
    EXPECT_FALSE(marker().IsTouched()) << "the tap on the button is not an aim";
    frames(60);
    EXPECT_EQ(walker.position(), enemy) << "nothing moves";

    // A swipe and release on the panel's open area resume, and neither aims nor shoots.
    const engine::Vec3 aim = gm->MarkerObj->transform().position();
    // Press, move and release fall in separate frames, so the marker would have time to follow the
    // swipe if it got through.
    engine.input().push(engine::Input::EventType::Down, OpenGround);
    frames(1);
    engine.input().push(engine::Input::EventType::Move, OpenGround + engine::Vec2(0, 200));
    frames(1);
    engine.input().push(engine::Input::EventType::Up, OpenGround + engine::Vec2(0, 200));
    frames(1);
    EXPECT_FALSE(pause->isPause);
    EXPECT_FALSE(gm->IsPause);
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(engine.time().timeScale(), 1.0f);
    EXPECT_EQ(gm->MarkerObj->transform().position(), aim);
    // Gives a shot fired by the release time to show in the bow's state.
    frames(2);
    EXPECT_TRUE(gm->BowCtrl->IsReady()) << "no shot was fired";
}

TEST_F(PauseTest, AResumeGivesBackTheTimeScaleThatWasSet) {
    play();
    // Not 1, so restoring the old scale can be told apart from simply setting normal speed.
    engine.time().setTimeScale(0.5f);
    pause->Pause();
    EXPECT_EQ(engine.time().timeScale(), 0.0f);
    pause->Resume();
    EXPECT_EQ(engine.time().timeScale(), 0.5f);
}

TEST_F(PauseTest, LosingFocusPausesAndBackResumes) {
    // Checked before play starts, when there is no pause panel to take the press.
    EXPECT_FALSE(pressBack()) << "on a stage back is left to quit the game";
    play();
    engine.input().pushFocusLost();
    frames(1);
    EXPECT_TRUE(pause->isPause);
    EXPECT_EQ(engine.time().timeScale(), 0.0f);
    EXPECT_TRUE(pressBack()) << "back closes the pause panel instead of quitting";
    EXPECT_FALSE(pause->isPause);
    EXPECT_EQ(engine.time().timeScale(), 1.0f);
}

TEST_F(PauseTest, LeavingForOptionsOrLevelsEndsTheStageWhereItStands) {
    for (const char* scene : {"Option", "StageSelect"}) {
        SCOPED_TRACE(scene);
        // The round before leaves its stage ended, so each exit gets a freshly loaded one.
        SetUp();
        play();
        const int coins = game::SaveManager::Instance()->Coins;
        pause->Pause();
        if (std::string(scene) == "Option")
            pause->ToOption();
        else
            pause->ToStageSelect();
        EXPECT_TRUE(gm->IsClear) << "nothing on the stage moves under the fade";
        // The pause had set this to 0, and a fade does not advance at 0, so the exit has to
        // restore it or the next scene would never load.
        EXPECT_EQ(engine.time().timeScale(), 1.0f) << "the fade runs on game time";
        EXPECT_EQ(game::Fade::Instance()->sceneName, scene);
        EXPECT_EQ(game::SaveManager::Instance()->Coins, coins) << "no reward for leaving";
    }
}

TEST_F(PauseTest, APauseWritesNothingAndLosesNothing) {
    // Puts a known amount into the file first, so the comparison covers real progress.
    game::SaveManager::Instance()->AddCoins(30);
    game::SaveManager::Instance()->SaveAllData();
    const std::string before = saved();
    play();
    pause->Pause();
    // Frames still run during a pause, only game time stands still, so a write made on any of them
    // would show.
    frames(30);
    EXPECT_EQ(saved(), before);
}

}  // namespace
}  // namespace flow_test
