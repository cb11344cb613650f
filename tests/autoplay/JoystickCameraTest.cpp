// The joystick course's camera goes along with the player's runner: played by
// the bot through the pointer, the runner stays in the lower two thirds of the
// picture for its whole way, and the goal is in view before it gets there (a
// fixed camera left it small at the top of the screen, then in the goal).

#include <gtest/gtest.h>

#include <algorithm>

#include "BotFixture.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "game/balls/GoalBlock.h"
#include "game/chara/PlayerControl.h"
#include "game/stage/GameManager.h"

namespace autoplay_test {
namespace {

TEST(JoystickCameraTest, TheRunnerStaysLowInThePictureAndTheGoalComesIntoView) {
    TempDir data;
    BotRun run(data.path().string());
    engine::Engine& engine = run.engine();
    ASSERT_EQ(engine.world().loadSceneNow("runner005"), "");
    bot::Autoplay bot(engine, {.levels = 1});
    const auto* runner = engine.world().findObjectOfType<game::PlayerControl>();
    const auto* goal = engine.world().findObjectOfType<game::GoalBlock>();
    ASSERT_TRUE(runner && goal);
    const float goalZ = goal->transform().position().z;
    const engine::Screen& screen = engine.service<engine::Screen>();
    const float height = static_cast<float>(screen.height());

    float highest = 0;      // the runner's highest place in the picture, as a share of its height
    bool goalSeen = false;  // the goal line's middle in the picture while the runner is still short of it
    float runnerZ = 0;
    for (int i = 0; i < static_cast<int>(70 / BotRun::Dt) && !bot.finished(); ++i) {
        bot.beforeFrame();
        engine.frame(BotRun::Dt);
        const game::GameManager* gm = game::GameManager::Instance();
        if (!gm || !gm->IsReady || gm->IsClear) continue;
        const engine::Camera* cam = engine::Camera::main();
        ASSERT_NE(cam, nullptr);
        runnerZ = runner->transform().position().z;
        if (runnerZ > goalZ - 1) break;  // across: on its way into the goal
        const engine::Vec3 p = cam->worldToScreenPoint(runner->transform().position());
        ASSERT_GT(p.z, 0) << "the runner in front of the camera";
        highest = std::max(highest, p.y / height);
        const engine::Vec3 g = cam->worldToScreenPoint(goal->transform().position());
        goalSeen |= g.z > 0 && g.y >= 0 && g.y <= height;
    }
    EXPECT_GT(runnerZ, goalZ - 1) << "the runner reached the goal";
    EXPECT_LT(highest, 2.0f / 3) << "the runner kept to the lower two thirds of the picture";
    EXPECT_TRUE(goalSeen) << "the goal ahead came into view";
}

}  // namespace
}  // namespace autoplay_test
