// The line course teaches drawing and finishes its race, played by pointer
// events: drawing is off until the line explanation shows 1.5 s after play
// begins; the explanation holds the game for 3 s; a stroke after it goes live;
// the first rival at the finish hides the jump line. The camera keeps the start
// in view through the lesson and has the finish in view when the first rival
// gets there.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "game/chara/CharaControl.h"
#include "game/chara/CharaManager.h"
#include "game/chara/RivalControl.h"
#include "game/core/GameParameter.h"
#include "game/flow/TutorialControl.h"
#include "game/lines/TouchOperate.h"
#include "game/stage/GameManager.h"
#include "tests/support/RunUntil.h"
#include "tests/support/ScreenStroke.h"
#include "tests/support/TempDir.h"

namespace lines_test {
namespace {

constexpr float Dt = 1.0f / 60;
constexpr engine::Vec2 OpenGround{360, 600};

// Plays the real scene in this process by queuing pointer events and then stepping frames. Game
// time passes through frames(), which the tap, stroke and wait helpers call in turn.
class Runner002TutorialTest : public testing::Test {
  protected:
    Runner002TutorialTest() : engine(config()) {
        game::GameParameter::ResetForTests();
        engine.log().setEnabled(false);
    }
    engine::EngineConfig config() {
        engine::EngineConfig c;
        c.dataDir = data.path().string();
        return c;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(Dt);
    }
    template <class Pred>
    bool runUntil(Pred done, int limit) {
        return testsupport::runUntil([&] { frames(1); }, done, limit);
    }
    // Down and up are queued together, so one frame gets both and the tap leaves no finger down.
    void tap(engine::Vec2 at) {
        engine.input().push(engine::Input::EventType::Down, at);
        engine.input().push(engine::Input::EventType::Up, at);
        frames(1);
    }
    /// A finger from the middle lane to the ground past the lane on its right, at `z`.
    void stroke(float z) {
        EXPECT_TRUE(testsupport::strokeOnScreen(engine, {0, 0, z}, {2.4f, -0.02f, z}, [&] { frames(1); }))
            << "no main camera";
    }
    float leadZ() {
        // A floor for the maximum; it is also the result when the world has no rivals.
        float z = -1000;
        for (const auto* r : engine.world().findObjectsOfType<game::RivalControl>())
            z = std::max(z, r->transform().position().z);
        return z;
    }

    /// Whether `world` shows inside the main camera's picture.
    bool inView(engine::Vec3 world) {
        const engine::Vec3 p = engine::Camera::main()->worldToScreenPoint(world);
        const engine::Screen& screen = engine.service<engine::Screen>();
        // p.z must be positive because a point behind the camera can still project to an x and y
        // inside the picture. Points on the picture's edge count as seen.
        return p.z > 0 && p.x >= 0 && p.x <= static_cast<float>(screen.width()) && p.y >= 0 &&
               p.y <= static_cast<float>(screen.height());
    }
    float cameraZ() { return engine::Camera::main()->transform().position().z; }

    // `data` has to stay above `engine`: members are built in declaration order, and config()
    // reads the folder's path while `engine` is being built. Destruction runs the other way, so
    // the folder outlives the engine.
    testsupport::TempDir data;
    engine::Engine engine;
};

TEST_F(Runner002TutorialTest, DrawingWaitsForTheExplanationAndTheFirstFinisherHidesTheJumpLine) {
    ASSERT_EQ(engine.world().loadSceneNow("runner002"), "");
    frames(2);
    game::GameManager* gm = game::GameManager::Instance();
    auto* touch = engine.world().findObjectOfType<game::TouchOperate>();
    auto* tutorial = engine.world().findObjectOfType<game::TutorialControl>();
    ASSERT_TRUE(gm && touch && tutorial);
    // The jump line has to show now, or finding it hidden at the finish would prove nothing.
    ASSERT_TRUE(gm->JumpLine && gm->JumpLine->activeSelf());
    tap(OpenGround);
    ASSERT_TRUE(gm->IsReady);

    stroke(12);
    EXPECT_EQ(touch->LineCount(), 1) << "only the designer's line: drawing is off before the explanation";
    // The explanation still being hidden shows that the whole stroke fell in the time when drawing
    // is off.
    EXPECT_FALSE(tutorial->explLine->activeSelf());

    const double played = engine.time().unscaledTime();
    ASSERT_TRUE(runUntil([&] { return tutorial->explLine->activeSelf(); }, 120));
    // Timing starts after the early stroke, so its 12 frames (0.2 s) come off the 1.5 s: 1.3 s are
    // left, give or take 3 frames (0.05 s).
    EXPECT_NEAR(engine.time().unscaledTime() - played, 1.5 - 12 * Dt, 3 * Dt) << "1.5 s after play began";
    EXPECT_TRUE(tutorial->imgArrow->activeSelf());
    EXPECT_EQ(engine.time().timeScale(), 0.0f) << "the game holds still";
    const float heldAt = leadZ();
    // Two seconds of frames inside the 3 s hold: time scale 0 keeps the leading rival exactly in
    // place, hence the exact comparison. The hold then has up to 2 s more to end.
    frames(120);
    EXPECT_EQ(leadZ(), heldAt);
    ASSERT_TRUE(runUntil([&] { return !tutorial->explLine->activeSelf(); }, 120));
    EXPECT_EQ(engine.time().timeScale(), 1.0f);

    stroke(14);
    EXPECT_EQ(touch->LineCount(), 2) << "a stroke after the explanation goes live";
    EXPECT_GT(leadZ(), heldAt) << "the race runs again";

    ASSERT_TRUE(runUntil([&] { return gm->GoalChara > 0; }, static_cast<int>(45 / Dt)))
        << "a rival reaches the finish";
    EXPECT_FALSE(gm->JumpLine->activeSelf()) << "the first arrival hides the jump line";
    EXPECT_FALSE(gm->IsClear) << "the race ends well before the clock";
}

TEST_F(Runner002TutorialTest, TheCameraHoldsTheStartThroughTheLessonAndHasTheFinishInViewAtTheFirstArrival) {
    ASSERT_EQ(engine.world().loadSceneNow("runner002"), "");
    frames(2);
    game::GameManager* gm = game::GameManager::Instance();
    auto* tutorial = engine.world().findObjectOfType<game::TutorialControl>();
    const engine::GameObject* goal = engine.world().find("Goal");
    ASSERT_TRUE(gm && gm->CharaMngr && tutorial && goal && engine::Camera::main());
    // Taken before the tap, so the later exact comparison covers the start of play as well as the
    // lesson.
    const float startZ = cameraZ();
    tap(OpenGround);
    ASSERT_TRUE(runUntil([&] { return tutorial->explLine->activeSelf(); }, 120));
    ASSERT_TRUE(runUntil([&] { return !tutorial->explLine->activeSelf(); }, 240));
    EXPECT_EQ(cameraZ(), startZ) << "the start and the lesson are seen from where the course opens";
    const game::CharaControl* leader = gm->CharaMngr->FirstChara.get();
    ASSERT_NE(leader, nullptr);
    EXPECT_TRUE(inView(leader->transform().position())) << "the rivals at the start";

    stroke(14);  // the middle rival onto the free lane, as a player would
    ASSERT_TRUE(runUntil([&] { return gm->GoalChara > 0; }, static_cast<int>(45 / Dt)))
        << "a rival reaches the finish";
    EXPECT_GT(cameraZ(), startZ + 40) << "the camera went along with the race";
    const engine::Vec3 finish = goal->transform().position();
    // Three points 5 apart at the goal's own height and depth, so a camera that shows just the
    // middle of the line does not pass.
    for (const float x : {-5.0f, 0.0f, 5.0f})
        EXPECT_TRUE(inView({x, finish.y, finish.z})) << "the finish line at X " << x;
    // Read again because the lead may have changed hands since the start.
    leader = gm->CharaMngr->FirstChara.get();
    ASSERT_NE(leader, nullptr);
    const engine::Vec3 feet = leader->transform().position();
    // Feet and a point 1.8 above them must both show, so a rival cut off at the picture's edge
    // does not pass.
    EXPECT_TRUE(inView(feet) && inView(feet + engine::Vec3(0, 1.8f, 0))) << "the rival arriving there";
}

}  // namespace
}  // namespace lines_test
