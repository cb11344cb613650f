#include <cmath>
#include <string>

#include "LinesFixture.h"
#include "game/flow/PauseControl.h"

using engine::Vec3;
using game::LineObjControl;
using game::TouchOperate;

namespace lines_test {
namespace {

using TouchOperateTest = LinesFixture;

TEST_F(TouchOperateTest, SerialsStartAtOneAndCountDrawnAndPlacedLines) {
    LineObjControl* first = stroke(0, 2.5f);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->serialId, 1);
    // A designer's line takes the next number at its first frame.
    world.instantiate(*op->prefabLine, engine::Pose{{-2, 0, 20}, engine::kIdentity});
    frames(1);
    EXPECT_EQ(op->lineSerial, 2);
    LineObjControl* discarded = stroke(0, 0.5f, 25);  // released short: discarded, but its number is used
    ASSERT_NE(discarded, nullptr);
    EXPECT_EQ(discarded->serialId, 3);
    // The last number given was 3, so the next is 4: a discarded line's number is not handed out
    // again.
    EXPECT_EQ(op->GetLineSerial(), 4);
}

// A finger travel of `dx` from the middle lane and the state expected before release. A leftward
// stroke is a half turn with a positive length; its cursor X is negative.
struct MoveCase {
    const char* name;
    float dx;
    float length;
    float yaw;
    bool complete;
    float cursorX;
};

class StrokeMoveTest : public LinesFixture, public testing::WithParamInterface<MoveCase> {};

TEST_P(StrokeMoveTest, LineAndCursorFollowTheFingerAndSnapPastTheJudgeLength) {
    const MoveCase& c = GetParam();
    down(0);
    LineObjControl* line = drawing();
    ASSERT_NE(line, nullptr);
    move(c.dx);
    const engine::Transform& t = line->transform();
    EXPECT_NEAR(t.localScale().x, c.length, 1e-3f);
    // Compared without its sign, as a half turn may read as 180 or -180.
    EXPECT_NEAR(std::abs(t.eulerAngles().y), c.yaw, 1e-3f);
    EXPECT_EQ(op->isLineComplete, c.complete);
    ASSERT_TRUE(op->cursorObj);
    EXPECT_TRUE(op->cursorObj->activeSelf());
    EXPECT_NEAR(op->cursorObj->transform().position().x, c.cursorX, 1e-3f);
    EXPECT_NEAR(op->cursorObj->transform().position().y, 0.1f, 1e-4f);
    EXPECT_NEAR(op->cursorObj->transform().position().z, LaneZ, 1e-4f);
}

// The judge length lies between 1.799 and 1.801. Below it the line is as long as the travel; past
// it the line is complete and snaps to the lane spacing, so 3.5 gives length 2 with the cursor at
// 2, and -2.2 gives length 2 with the cursor at -2.
INSTANTIATE_TEST_SUITE_P(Strokes, StrokeMoveTest,
                         testing::Values(MoveCase{"Short", 1.0f, 1.0f, 0, false, 1.0f},
                                         MoveCase{"JustBelowJudgeLength", 1.799f, 1.799f, 0, false, 1.799f},
                                         MoveCase{"JustPastJudgeLength", 1.801f, 2, 0, true, 2},
                                         MoveCase{"FarPastTheNextLane", 3.5f, 2, 0, true, 2},
                                         MoveCase{"LeftPastJudgeLength", -2.2f, 2, 180, true, -2},
                                         MoveCase{"ShortLeft", -0.5f, 0.5f, 180, false, -0.5f},
                                         MoveCase{"NoSidewaysTravelPointsLeft", 0, 0, 180, false, 0}),
                         [](const testing::TestParamInfo<MoveCase>& p) { return std::string(p.param.name); });

TEST_F(TouchOperateTest, CompleteStrokeOverALaneGoesLiveAndRegisters) {
    LineObjControl* line = stroke(0, 2.4f);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isGenerated);
    EXPECT_TRUE(line->gameObject().activeInHierarchy());
    ASSERT_EQ(op->LineCount(), 1);
    EXPECT_NEAR(line->GetPoint(1).x, 0, 1e-4f);
    EXPECT_NEAR(line->GetPoint(2).x, 2, 1e-4f);
    EXPECT_FALSE(op->isLineStart);
    EXPECT_FALSE(op->cursorObj->activeSelf());
}

// Each stroke fails one of the two conditions: the first travels 1.5, under the judge length; the
// second travels 2.5 from X 2, so it is complete but snaps to an end at X 4.
TEST_F(TouchOperateTest, StrokesThatDoNotEndAtFullLengthOverALaneGoBackToThePool) {
    LineObjControl* shortLine = stroke(0, 1.5f);  // the finger is over the next lane's edge, still short
    ASSERT_NE(shortLine, nullptr);
    EXPECT_FALSE(shortLine->gameObject().activeSelf());
    LineObjControl* overGap = stroke(2, 4.5f);  // full length, but no lane at X 4
    ASSERT_NE(overGap, nullptr);
    EXPECT_FALSE(overGap->gameObject().activeSelf());
    EXPECT_EQ(op->LineCount(), 0);
    EXPECT_EQ(pooledLines(), 1);  // the second stroke reused the first one's object
}

TEST_F(TouchOperateTest, TouchOffTheLanesDrawsNothing) {
    down(-1);  // ground between two lanes
    EXPECT_FALSE(op->isLineStart);
    up();
    EXPECT_EQ(pooledLines(), 0);
}

TEST_F(TouchOperateTest, StrokeStartingNearEitherEndOfALiveLineIsRefused) {
    ASSERT_NE(stroke(0, 2.5f), nullptr);  // ends at (0, 10) and (2, 10)
    for (float x : {0.0f, 2.0f}) {
        down(x, LaneZ + 0.79f);
        EXPECT_FALSE(op->isLineStart) << "at X " << x;
        up();
        down(x, LaneZ + 0.81f);
        EXPECT_TRUE(op->isLineStart) << "at X " << x;
        // A press without travel is too short to go live, so the next X is still tested against
        // the first line alone.
        up();
    }
}

TEST_F(TouchOperateTest, DesignerPlacedLinesCountForTheRefusal) {
    // Scaled to 2 in X, the line runs from (-2, 20) to (0, 20) in X and Z; the checks below
    // measure from both of those ends.
    world.instantiate(*op->prefabLine, engine::Pose{{-2, 0, 20}, engine::kIdentity})
        .transform()
        .setLocalScale({2, 1, 1});
    frames(1);
    EXPECT_EQ(op->LineCount(), 1);
    EXPECT_FALSE(op->isAbleToDraw({0, 5, 20.5f}));  // height is ignored
    EXPECT_TRUE(op->isAbleToDraw({0, 0, 20.81f}));
    down(-2, 20.2f);
    EXPECT_FALSE(op->isLineStart);
}

TEST_F(TouchOperateTest, DeletingAnUnknownSerialChangesNothing) {
    ASSERT_NE(stroke(0, 2.5f), nullptr);
    op->DelLineObj(99);
    EXPECT_EQ(op->LineCount(), 1);
}

TEST_F(TouchOperateTest, TapInsideOneFrameLeavesNoStrokeOpen) {
    // Both events wait for the same frame, so the press must take a line and the release give it
    // back within it.
    engine.input().push(engine::Input::EventType::Down, screenOf({0, 0, LaneZ}));
    engine.input().push(engine::Input::EventType::Up, screenOf({0, 0, LaneZ}));
    frames(1);
    EXPECT_FALSE(op->isLineStart);
    EXPECT_FALSE(op->cursorObj->activeSelf());
    ASSERT_EQ(pooledLines(), 1);
    EXPECT_FALSE(op->lineObj->activeSelf());
}

TEST_F(TouchOperateTest, CancelledTouchEndsItsStrokeLikeARelease) {
    down(0);
    move(2.5f);
    engine.input().push(engine::Input::EventType::Cancel, engine.input().pointerPosition());
    frames(1);
    EXPECT_FALSE(op->isLineStart);
    EXPECT_FALSE(op->cursorObj->activeSelf());
    EXPECT_EQ(op->LineCount(), 1);  // it had reached the next lane
}

TEST_F(TouchOperateTest, SwitchedOffItDrawsNothingAndDropsAnOpenStroke) {
    down(0);
    move(1);
    LineObjControl* line = drawing();
    ASSERT_NE(line, nullptr);
    gm->ActivateTouchOp(false);
    EXPECT_FALSE(op->isLineStart);
    EXPECT_FALSE(line->gameObject().activeSelf());
    EXPECT_FALSE(op->cursorObj->activeSelf());
    up();
    stroke(0, 2.5f);
    EXPECT_EQ(op->LineCount(), 0);
    // Still 1, from the stroke that was dropped: strokes made while drawing is off take no number.
    EXPECT_EQ(op->lineSerial, 1);
    gm->ActivateTouchOp(true);
    frames(1);
    stroke(0, 2.5f);
    EXPECT_EQ(op->LineCount(), 1);
}

TEST_F(TouchOperateTest, AStrokeWhoseEndWasNeverSeenGivesItsLineBackWhenTheNextBegins) {
    down(0);
    move(1);
    LineObjControl* abandoned = drawing();
    ASSERT_NE(abandoned, nullptr);
    gm->IsReady = false;  // the release falls in frames that read no input
    up();
    gm->IsReady = true;
    down(0, LaneZ + 3);
    LineObjControl* next = drawing();
    ASSERT_NE(next, nullptr);
    // The abandoned line went back first, so the new stroke restarted the same object.
    EXPECT_EQ(pooledLines(), 1);
    EXPECT_EQ(next, abandoned);
    EXPECT_EQ(next->serialId, 2);
    // A reused line must start over at its tiny opening length, not at the length of 1 the
    // abandoned stroke had reached.
    EXPECT_NEAR(next->transform().localScale().x, 0.01f, 1e-6f);
    EXPECT_NEAR(next->GetPoint(1).z, LaneZ + 3, 1e-3f);
    EXPECT_EQ(op->LineCount(), 0);
}

TEST_F(TouchOperateTest, NothingIsDrawnBeforePlayBegins) {
    gm->IsReady = false;
    stroke(0, 2.5f);
    // Zero means no number has been handed out yet, so the press did not even begin a stroke.
    EXPECT_EQ(op->lineSerial, 0);
    EXPECT_EQ(pooledLines(), 0);
}

// The paused screen: its dim area resumes play on a tap, and that tap is the UI's. A stroke
// begun there, or while play stands paused, lays no line, so frozen time cannot be used to draw.
class PausedStrokeTest : public LinesFixture {
  protected:
    PausedStrokeTest() {
        pause = world.instantiate(*load("Prefabs/UI/Pause")).getComponent<game::PauseControl>();
        frames(1);
    }
    game::PauseControl* pause = nullptr;
};

TEST_F(PausedStrokeTest, WhilePausedNoStrokeIsReadAndAnOpenOneIsDropped) {
    ASSERT_NE(pause, nullptr);
    down(0);
    move(1);
    LineObjControl* open = drawing();
    ASSERT_NE(open, nullptr);
    pause->Pause();
    frames(1);
    EXPECT_FALSE(op->isLineStart);
    EXPECT_FALSE(open->gameObject().activeSelf());
    EXPECT_FALSE(op->cursorObj->activeSelf());
    up();
    // Strokes over the lanes with the panel's buttons out of the way still draw nothing.
    const int serial = op->lineSerial;
    gm->IsPause = true;
    pause->objPanel->setActive(false);
    stroke(0, 2.5f);
    EXPECT_EQ(op->lineSerial, serial);
    EXPECT_EQ(op->LineCount(), 0);
}

TEST_F(PausedStrokeTest, TheTapThatResumesPlayDrawsNoLine) {
    ASSERT_NE(pause, nullptr);
    pause->Pause();
    frames(1);
    ASSERT_TRUE(gm->IsPause);
    // Down on a lane (under the panel's dim area), across to the next lane, up: the press resumes play.
    stroke(0, 2.5f);
    EXPECT_FALSE(gm->IsPause) << "the tap on the paused screen plays on";
    EXPECT_EQ(op->lineSerial, 0);
    EXPECT_EQ(op->LineCount(), 0);
    EXPECT_EQ(pooledLines(), 0);
    // The next stroke, in play, draws as ever.
    stroke(0, 2.5f);
    EXPECT_EQ(op->LineCount(), 1);
}

}  // namespace
}  // namespace lines_test
