/*
 * Checks the timed helpers that teach the controls: the line and jump explanations, the fading
 * input hint, the finger guide and the tutorial window. Most tests build the objects by hand, step
 * a fixed number of frames at 60 to the second, and look just before and just after a deadline.
 * The explanations and the window must keep counting while the time scale is 0, since they run
 * while the game is frozen and have to set the scale back to 1 themselves.
 */
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "game/flow/InputImgControl.h"
#include "game/flow/OpeDescription.h"
#include "game/flow/TutWinControl.h"
#include "game/flow/TutorialControl.h"
#include "game/lines/TouchOperate.h"
#include "tests/support/CaseName.h"

namespace flow_test {
namespace {

using game::TutorialControl;
using Step = game::TutorialControl::eStep;

/// Stands in for the touch line-drawing component the tutorial switches.
class TouchOpStandIn : public game::TouchOperate {};

class TutorialTest : public FlowFixture {
  protected:
    // The stage comes first because gm is a reference bound to it. The touch component and the
    // three explanation objects are all wired up before the first frame runs, since the tutorial
    // must already have switched line drawing off by the end of that frame.
    TutorialTest() : gm(addStage()) {
        touchOp = &world.createObject("TouchOp").addComponent<TouchOpStandIn>();
        gm.TouchOp = touchOp;
        engine::GameObject& root = world.createObject("Tutorial");
        explLine = &world.createObject("ExplLine", &root.transform());
        arrow = &world.createObject("ImgArrow", &root.transform());
        explJump = &world.createObject("ExplJump", &root.transform());
        for (engine::GameObject* o : {explLine, arrow, explJump}) o->setActive(false);
        tut = &root.addComponent<TutorialControl>();
        tut->explLine = explLine;
        tut->imgArrow = arrow;
        tut->explJump = explJump;
        frames(1);
    }

    game::GameManager& gm;
    TouchOpStandIn* touchOp = nullptr;
    engine::GameObject* explLine = nullptr;
    engine::GameObject* arrow = nullptr;
    engine::GameObject* explJump = nullptr;
    TutorialControl* tut = nullptr;
};

TEST_F(TutorialTest, TheLineExplanationFreezesTheGameForThreeRealSecondsAfterPlayBegins) {
    EXPECT_FALSE(touchOp->enabled()) << "line drawing is off from the first frame";
    // Five seconds pass here, well over the 1.5 s delay, so a timer that counted before IsReady
    // would already have left Idle.
    frames(300);
    EXPECT_EQ(tut->step, Step::Idle) << "nothing before play begins";

    gm.IsReady = true;
    // 88 frames are 1.47 s and the next three make 1.52 s, which puts the 1.5 s delay between the
    // two checks.
    frames(88);
    EXPECT_EQ(tut->step, Step::Idle);
    EXPECT_FALSE(touchOp->enabled());
    frames(3);  // 1.5 s
    EXPECT_EQ(tut->step, Step::ExplLine);
    EXPECT_EQ(engine.time().timeScale(), 0.0f);
    EXPECT_TRUE(explLine->activeSelf());
    EXPECT_TRUE(arrow->activeSelf());
    EXPECT_TRUE(touchOp->enabled());

    frames(30);
    const float slid = arrow->transform().localPosition().x;
    EXPECT_GT(slid, 10.0f) << "the arrow slides on real time while the game is frozen";
    frames(42);  // 1.2 s: the second slide restarts from the start
    EXPECT_LT(arrow->transform().localPosition().x, slid);

    frames(100);  // 2.87 s
    EXPECT_EQ(tut->step, Step::ExplLine);
    // Counted from the first check of ExplLine, 30 + 42 + 100 frames give 2.87 s and these ten
    // give 3.03 s, so the 3 s limit falls within them.
    frames(10);
    EXPECT_EQ(tut->step, Step::None);
    EXPECT_EQ(engine.time().timeScale(), 1.0f);
    EXPECT_FALSE(explLine->activeSelf());
    EXPECT_FALSE(arrow->activeSelf());
}

TEST_F(TutorialTest, TheJumpExplanationPausesForTwoAndAHalfRealSeconds) {
    gm.IsReady = true;
    // The call takes effect at once, so the checks that follow need no frame in between. Its 2.5 s
    // end lies between 148 frames (2.47 s) and 152 (2.53 s).
    tut->DispExplainJump(true);
    EXPECT_EQ(tut->step, Step::ExplJump);
    EXPECT_EQ(engine.time().timeScale(), 0.0f);
    EXPECT_TRUE(explJump->activeSelf());
    frames(148);
    EXPECT_EQ(tut->step, Step::ExplJump);
    frames(4);
    EXPECT_EQ(tut->step, Step::None);
    EXPECT_EQ(engine.time().timeScale(), 1.0f);
    EXPECT_FALSE(explJump->activeSelf());
    // Play has begun, so 200 more frames (3.3 s) would bring up the line explanation after its 1.5
    // s delay if the step had gone back to Idle instead of None.
    frames(200);
    EXPECT_EQ(tut->step, Step::None) << "the line explanation is not shown afterwards";
}

class InputHintTest : public FlowFixture, public testing::WithParamInterface<int> {
  protected:
    InputHintTest() : gm(addStage()) {}
    game::GameManager& gm;
};

// StageId counts from 0, so levels two to five are 1 to 4. Level one keeps the hint at full
// strength, and any other value, including -1 for no level, hides the object.
TEST_P(InputHintTest, FadesOnlyInLevelsTwoToFive) {
    const int stageId = GetParam();
    game::GameParameter::StageId = stageId;
    engine::GameObject& hint = world.createObject("InputImg");
    auto& group = hint.addComponent<engine::CanvasGroup>();
    auto& control = hint.addComponent<game::InputImgControl>();
    control.cvsGrp = &group;
    frames(1);
    gm.IsReady = true;
    frames(150);  // 2.5 s of play
    if (stageId >= 1 && stageId <= 4) {
        // Half the alpha is gone after 150 frames (2.5 s) and practically all of it after 310 (5.2
        // s), which fits an even fade over five seconds.
        EXPECT_NEAR(group.alpha, 0.5f, 0.01f);
        frames(160);
        EXPECT_LT(group.alpha, 0.01f);
        EXPECT_EQ(control.step, 1);
    } else if (stageId == 0) {
        EXPECT_EQ(group.alpha, 1.0f);
        EXPECT_TRUE(hint.activeSelf());
    } else {
        EXPECT_FALSE(hint.activeSelf());
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, InputHintTest, testing::Values(-1, 0, 2, 4, 5),
                         [](const auto& tested) { return "Stage" + testsupport::caseName(tested.param); });

TEST_F(FlowFixture, TheInputHintWaitsForPlay) {
    addStage();
    game::GameParameter::StageId = 2;
    engine::GameObject& hint = world.createObject("InputImg");
    auto& group = hint.addComponent<engine::CanvasGroup>();
    hint.addComponent<game::InputImgControl>().cvsGrp = &group;
    // Two seconds without IsReady. Had the fade been running, alpha would be clearly below 1 by
    // now.
    frames(120);
    EXPECT_EQ(group.alpha, 1.0f);
}

TEST_F(FlowFixture, TheGuideTracesItsFigureAndGoesAtTheFirstTouch) {
    engine::GameObject& guide = spawn("Prefabs/UI/OpeDescription");
    engine::Transform& finger = *guide.getComponent<game::OpeDescription>()->trnsFinger;
    frames(1);
    const engine::Vec3 start = finger.localPosition();
    // The tolerance is wide because the finger has already moved for one frame when it is first
    // read.
    EXPECT_TRUE(engine::nearlyEqual(start, {-60, -290, 0}, 8.0f)) << "one frame along from the first point";
    frames(30);
    EXPECT_FALSE(engine::nearlyEqual(finger.localPosition(), start, 5.0f));
    // The frames after the first reading add up to 120, or two laps of 60, so the finger should be
    // back where it was read. The check after 30 frames catches it half a lap away, which rules
    // out a finger that never moves.
    frames(90);  // two laps in all
    EXPECT_TRUE(engine::nearlyEqual(finger.localPosition(), start, 3.0f)) << "a closed path";
    tap({100, 100});
    frames(1);
    EXPECT_TRUE(world.findObjectsOfType<game::OpeDescription>().empty());
}

class TutWinTest : public FlowFixture {
  protected:
    TutWinTest() {
        win = &world.createObject("TutWin").addComponent<game::TutWinControl>();
        win->gameObject().setActive(false);
        // The window opens in a frozen game, so its half-second guard and its automatic closing
        // can only be reached on real time.
        engine.time().setTimeScale(0);
        win->Activate();
    }
    game::TutWinControl* win = nullptr;
};

TEST_F(TutWinTest, ATapBeforeHalfASecondDoesNotCloseIt) {
    // The tap comes after 18 frames, or 0.3 s, inside the half second in which taps are ignored.
    // The next test waits 36 frames, or 0.6 s.
    frames(18);
    tap({10, 10});
    frames(1);
    EXPECT_TRUE(win->gameObject().activeSelf());
    EXPECT_EQ(win->step, 1);
}

TEST_F(TutWinTest, ATapAfterHalfASecondClosesItAndRestoresTheSpeed) {
    frames(36);
    tap({10, 10});
    frames(1);
    EXPECT_FALSE(win->gameObject().activeSelf());
    EXPECT_EQ(win->step, 3);
    EXPECT_EQ(engine.time().timeScale(), 1.0f);
}

TEST_F(TutWinTest, WithoutATapItClosesAfterTwoAndAHalfSeconds) {
    // 148 frames are 2.47 s and four more make 2.53 s, one check on each side of the 2.5 s limit.
    frames(148);
    EXPECT_TRUE(win->gameObject().activeSelf());
    frames(4);
    EXPECT_FALSE(win->gameObject().activeSelf());
}

}  // namespace
}  // namespace flow_test
