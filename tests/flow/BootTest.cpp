/*
 * Runs the boot object beside a save manager and a fade, and checks which level and scene it
 * chooses from ClearStageId. boot() builds that set-up and hands the tests the save and the fade;
 * the choice then needs a few frames, because the boot object waits before it starts a fade-out.
 * One test loads the real Boot scene instead and reaches the managers through their Instance()
 * calls.
 */
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "game/flow/BootControl.h"

namespace flow_test {
namespace {

class BootTest : public FlowFixture {
  protected:
    /// The first scene's managers and boot object, as the scene file has them.
    void boot(int clearStageId) {
        // addSave() steps a frame, so one frame of the wait is already spent when boot() returns.
        world.createObject("BootControl").addComponent<game::BootControl>();
        save = &addSave();  // the save data reads its file at its first frame
        if (clearStageId != -1) save->ClearStageId = clearStageId;
        fade = &addFade();
    }

    game::SaveManager* save = nullptr;
    game::Fade* fade = nullptr;
};

struct BootCase {
    int clearStageId;
    int stageId;
    const char* scene;
};

class BootTargets : public BootTest, public testing::WithParamInterface<BootCase> {};

TEST_P(BootTargets, GoesToTheLevelAfterTheLastCleared) {
    boot(GetParam().clearStageId);
    // With the frame spent in boot() this makes 5, or 0.083 s; three more make 8, or 0.133 s.
    frames(4);
    EXPECT_EQ(fade->status, game::Fade::eFade::In) << "waits a tenth of a second first";
    frames(3);
    EXPECT_EQ(game::GameParameter::StageId, GetParam().stageId);
    EXPECT_EQ(fade->status, game::Fade::eFade::Out);
    EXPECT_EQ(fade->sceneName, GetParam().scene);
}

// Scene numbers do not simply follow the id: 10 gives stage010, but 18 gives stage008.
INSTANTIATE_TEST_SUITE_P(ClearedLevels, BootTargets,
                         testing::Values(BootCase{-1, 0, "stage001"}, BootCase{9, 10, "stage010"},
                                         BootCase{17, 18, "stage008"}),
                         [](const auto& tested) { return std::string(tested.param.scene); });

TEST_F(BootTest, AFirstRunCreatesTheSaveFileBeforeChoosingLevelOne) {
    ASSERT_FALSE(std::filesystem::exists(saveFile()));
    boot(-1);
    EXPECT_TRUE(std::filesystem::exists(saveFile()));
    frames(10);
    EXPECT_EQ(fade->sceneName, "stage001");
}

TEST_F(BootTest, StartsTheGameOnlyOnce) {
    boot(4);
    frames(10);
    ASSERT_EQ(game::GameParameter::StageId, 5);
    EXPECT_TRUE(world.findObjectsOfType<game::BootControl>().empty()) << "the boot object removed itself";
    // Differs from the 4 + 1 = 5 chosen at boot, so a second start would show.
    game::GameParameter::StageId = 2;
    fade->FadeIn();
    frames(45);
    EXPECT_EQ(game::GameParameter::StageId, 2);
    EXPECT_EQ(fade->status, game::Fade::eFade::None);
}

TEST_F(BootTest, AsksForSixtyFramesAndSwitchesTheInfoLogOff) {
    engine.time().setTargetFrameRate(30);
    boot(-1);
    EXPECT_EQ(engine.time().targetFrameRate(), 60);
    EXPECT_FALSE(engine.log().enabled());
}

TEST_F(BootTest, TheBootSceneLoadsWithEveryManagerItNeeds) {
    ASSERT_EQ(world.loadSceneNow("Boot"), "");
    EXPECT_TRUE(game::Fade::Instance());
    EXPECT_TRUE(game::SaveManager::Instance());
    EXPECT_TRUE(game::SoundManager::Instance());
    frames(10);
    EXPECT_EQ(game::Fade::Instance()->sceneName, "stage001");
}

}  // namespace
}  // namespace flow_test
