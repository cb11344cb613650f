/*
 * Opens the real options scene and checks where its settings end up: volumes in the audio mixer,
 * arrow levels and vibration in the save file, and the scene to return to in Fade. The screen
 * copies the current settings when it opens, so a test that needs a certain start sets it before
 * calling open(). Volume and vibration changes take effect at once, while the arrow levels are
 * held by the screen and written on exit.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "FlowFixture.h"
#include "engine/platform/Haptics.h"
#include "game/flow/OptionControl.h"

namespace flow_test {
namespace {

using game::OptionControl;

class OptionTest : public FlowFixture {
  protected:
    engine::AudioMixer& mixer() { return engine.service<engine::AudioSystem>().mixer(); }
    float level(const char* parameter) {
        // A value no test expects, so a parameter the mixer doesn't know cannot pass as a real
        // level.
        float v = 1234;
        EXPECT_TRUE(mixer().getFloat(parameter, v)) << parameter;
        return v;
    }

    /// Opens the real scene (its first frame included).
    OptionControl& open() {
        EXPECT_EQ(world.loadSceneNow("Option"), "");
        frames(1);
        OptionControl* option = world.findObjectOfType<OptionControl>();
        EXPECT_TRUE(option);
        return *option;
    }
};

// Music at or below -20 is sent to the mixer as -80, while -19.9 goes through unchanged. Effects
// have no such cut-off: -20 stays -20.
TEST_F(OptionTest, MusicIsSilencedFromMinusTwentyAndEffectsAreNot) {
    OptionControl& option = open();
    option.bgmChange(-20);
    EXPECT_EQ(level("BgmVol"), -80);
    option.bgmChange(-19.9f);
    EXPECT_FLOAT_EQ(level("BgmVol"), -19.9f);
    option.seChange(-20);
    EXPECT_EQ(level("SeVol"), -20);
    EXPECT_EQ(option.seVol, -20);
}

TEST_F(OptionTest, TheVolumeSlidersOpenAtTheMixersLevelsAndOpeningChangesNothing) {
    ASSERT_TRUE(mixer().setFloat("BgmVol", -12));
    ASSERT_TRUE(mixer().setFloat("SeVol", -6.5f));
    OptionControl& option = open();
    EXPECT_FLOAT_EQ(option.sliderBgm->value(), -12);
    EXPECT_FLOAT_EQ(option.sliderSe->value(), -6.5f);
    EXPECT_FLOAT_EQ(level("BgmVol"), -12);
    EXPECT_FLOAT_EQ(level("SeVol"), -6.5f);
}

// -80 lies below the slider's range, so the slider shows its minimum. Placing it there must not
// count as a move, or the mixer would be written on opening.
TEST_F(OptionTest, ASilencedMusicOpensAtTheSlidersLowEndAndStaysSilent) {
    ASSERT_TRUE(mixer().setFloat("BgmVol", -80));
    OptionControl& option = open();
    EXPECT_EQ(option.sliderBgm->value(), option.sliderBgm->minValue());
    EXPECT_EQ(level("BgmVol"), -80);
}

TEST_F(OptionTest, MovingASliderDrivesTheMixer) {
    OptionControl& option = open();
    option.sliderBgm->setValue(-25);
    EXPECT_EQ(level("BgmVol"), -80);
    option.sliderSe->setValue(-10);
    EXPECT_EQ(level("SeVol"), -10);
}

TEST_F(OptionTest, AnArrowSliderAtThreePointSevenSavesLevelThree) {
    OptionControl& option = open();
    EXPECT_EQ(option.arwNum, 1);
    // With whole numbers on, the slider would round 3.7 to 4 by itself; switching that off lets
    // the fraction reach the screen, which drops it and keeps 3.
    option.sliderArwNum->setWholeNumbers(false);
    option.sliderArwNum->setValue(3.7f);
    EXPECT_EQ(option.arwNum, 3);
    option.sliderArwInt->setValue(4);
    option.ExitOption();
    EXPECT_EQ(game::SaveManager::Instance()->LvArrowNum, 3);
    EXPECT_EQ(game::SaveManager::Instance()->LvArrowIntvl, 4);
    EXPECT_EQ(savedInt("lvarrownum"), 3);
    EXPECT_EQ(savedInt("lvarrowintvl"), 4);
}

TEST_F(OptionTest, ExitWithoutChangesRewritesTheSameLevels) {
    OptionControl& option = open();
    game::SaveManager& save = *game::SaveManager::Instance();
    save.LvArrowNum = 2;  // not shown: the screen read the levels when it opened
    // With the file gone, the values read below can come only from a new write by ExitOption.
    std::filesystem::remove(saveFile());
    option.ExitOption();
    EXPECT_EQ(save.LvArrowNum, 1);
    EXPECT_EQ(savedInt("lvarrownum"), 1) << "the file is written again";
    EXPECT_EQ(savedInt("lvarrowintvl"), 1);
}

TEST_F(OptionTest, BackSavesAndLeavesAsTheExitButtonDoes) {
    // The stage decides where leaving leads; 9 is the "bonus001" case also listed for the exit
    // button below.
    game::GameParameter::StageId = 9;
    open().arwNumChange(3);
    EXPECT_TRUE(pressBack()) << "the screen takes back instead of quitting the game";
    EXPECT_EQ(savedInt("lvarrownum"), 3);
    EXPECT_EQ(game::Fade::Instance()->sceneName, "bonus001");
}

TEST_F(OptionTest, TheVibrationSwitchOpensAsSavedAndSavesEachChangeAtOnce) {
    OptionControl& option = open();
    ASSERT_TRUE(option.tglVibration);
    EXPECT_TRUE(option.tglVibration->isOn()) << "on for a new player";
    // -9999 is savedInt's answer for a missing file or key, so setting the switch on opening must
    // not be taken for a change by the player.
    EXPECT_EQ(savedInt("vibration"), -9999) << "opening writes nothing";
    option.tglVibration->setIsOn(false);
    EXPECT_EQ(savedInt("vibration"), 0) << "saved without leaving the screen";
    EXPECT_FALSE(engine.service<engine::Haptics>().enabled());

    // Loads the scene a second time, so the controls are looked up again through `again` and must
    // take their state from what was saved.
    OptionControl& again = open();
    ASSERT_TRUE(again.tglVibration);
    EXPECT_FALSE(again.tglVibration->isOn()) << "the next visit shows it off";
    again.tglVibration->setIsOn(true);
    EXPECT_EQ(savedInt("vibration"), 1);
    EXPECT_TRUE(engine.service<engine::Haptics>().enabled());
}

// A current stage id and the scene that leaving the options should lead to.
struct ExitCase {
    int stageId;
    const char* scene;
};

class OptionExit : public OptionTest, public testing::WithParamInterface<ExitCase> {};

TEST_P(OptionExit, GoesBackToTheCurrentLevel) {
    // Set inside the test because the fixture's constructor resets the game parameters, and before
    // ExitOption, which picks the scene from it.
    game::GameParameter::StageId = GetParam().stageId;
    open().ExitOption();
    EXPECT_EQ(game::Fade::Instance()->sceneName, GetParam().scene);
    EXPECT_EQ(playingSounds(), 0) << "no control on this screen plays a sound";
}

// The scene name becomes the test's name, so it must be unique among the cases and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Targets, OptionExit,
                         testing::Values(ExitCase{9, "bonus001"}, ExitCase{-1, "StageSelect"},
                                         ExitCase{0, "stage001"}, ExitCase{19, "stage009"}),
                         [](const auto& tested) { return std::string(tested.param.scene); });

}  // namespace
}  // namespace flow_test
