/*
 * Walks a GmkMoveWall along short paths frame by frame and checks both its position and its
 * status. The wall's start and its tarList make up the path; a leg runs in Move, the stop after it
 * in Wait, and a wall with nowhere left to go ends in End. Most timing figures follow from 3 units
 * per second, a 0.5 s pause and 60 frames per second, which is 0.05 units a frame. The later tests
 * cover paths that give a leg no length, no target or a target that is missed.
 */
#include <cmath>
#include <vector>

#include "GimmickFixture.h"
#include "game/gimmicks/GmkMoveWall.h"

using namespace engine;
using game::GmkMoveWall;
using WallStatus = GmkMoveWall::eStatus;

namespace {

class MoveWallTest : public gimmicks_test::GimmickFixture {
  protected:
    // The start is not part of `path`; the wall adds it itself, so two targets give three points.
    // The 0.5 s pause set here enters the arrival times worked out in the tests.
    GmkMoveWall& wall(Vec3 start, std::vector<Vec3> path, bool pingPong = true) {
        GmkMoveWall& w = gimmick<GmkMoveWall>(start);
        w.tarList = std::move(path);
        w.isPingPong = pingPong;
        w.waitTime = 0.5f;
        return w;
    }
    static Vec3 at(const GmkMoveWall& w) { return w.transform().position(); }

    /// The points the wall came to rest at, in order, over `seconds`; every
    /// frame's position must be a real number.
    std::vector<Vec3> arrivals(GmkMoveWall& w, float seconds) {
        std::vector<Vec3> out;
        // Taken from the wall as it is now, so one that is already waiting is not logged as an
        // arrival.
        WallStatus before = w.status;
        for (int f = 0; f < framesFor(seconds); ++f) {
            frames(1);
            const Vec3 p = at(w);
            // Normalising a leg of zero length would give NaN, which would then spread into the
            // position.
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << f;
            // Logs the change into Wait and not the state, so a pause of about 30 frames yields
            // one entry.
            if (w.status == WallStatus::Wait && before != WallStatus::Wait) out.push_back(p);
            before = w.status;
        }
        return out;
    }
    // Compares the leading points and accepts extra arrivals after them; a test that needs the
    // exact number must check the size itself. The size check comes first so that the loop cannot
    // index past the end, and on failure it leaves this helper but not the calling test.
    static void expectPath(const std::vector<Vec3>& actual, const std::vector<Vec3>& expected) {
        ASSERT_GE(actual.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(nearlyEqual(actual[i], expected[i], 1e-5f))
                << i << ": " << actual[i].x << " " << actual[i].y << " " << actual[i].z;
    }
};

TEST_F(MoveWallTest, PingPongWalksThePathBackAndForthPausingAtEachPoint) {
    const Vec3 p0{0, 0, 10}, p1{0, 0, 13}, p2{3, 0, 13};
    GmkMoveWall& w = wall(p0, {p1, p2});
    play();
    // Lets the wall build its point list and start the first leg before the clock of arrivals()
    // begins.
    frames(1);
    ASSERT_EQ(w.pointList.size(), 3u);
    // Legs of 3 units at 3 per second, pauses of 0.5 s.
    const std::vector<Vec3> seen = arrivals(w, 7.7f);
    // Each leg takes 1 s and each pause 0.5 s, so arrivals fall at 1, 2.5, 4, 5.5 and 7 s. The
    // sixth would come at 8.5 s, after the 7.7 s window.
    ASSERT_EQ(seen.size(), 5u);
    expectPath(seen, {p1, p2, p1, p0, p1});
}

TEST_F(MoveWallTest, OneWayPathStopsAtItsLastPointWhenThePauseThereEnds) {
    const Vec3 p0{0, 0, 10}, p1{0, 0, 13}, p2{3, 0, 13};
    GmkMoveWall& w = wall(p0, {p1, p2}, false);
    play();
    // Arrivals at 1 and 2.5 s; the last pause runs until 3 s, so 2.7 s lies inside it. Half a
    // second more passes its end.
    expectPath(arrivals(w, 2.7f), {p1, p2});  // 1 s legs, 0.5 s pause between
    EXPECT_EQ(w.status, WallStatus::Wait);    // arrived, still pausing
    frames(framesFor(0.5f) + 1);
    EXPECT_EQ(w.status, WallStatus::End);
    frames(60);
    EXPECT_TRUE(nearlyEqual(at(w), p2, 1e-6f));
}

TEST_F(MoveWallTest, LegShorterThanOneFramesTravelEndsOnThePointInItsFirstFrame) {
    // The leg is 0.02 long while a frame covers 0.05, so a plain step would overshoot.
    GmkMoveWall& w = wall({0, 0, 10}, {{0, 0, 10.02f}});
    play();
    frames(1);  // sleepTime 0: the first frame starts the leg
    EXPECT_EQ(w.status, WallStatus::Move);
    frames(1);
    EXPECT_EQ(w.status, WallStatus::Wait);
    // Compared exactly: the wall has to be put on the point, not just near it.
    EXPECT_EQ(at(w), Vec3(0, 0, 10.02f));
}

TEST_F(MoveWallTest, WallPassingBesideItsPointIsSnappedOntoItOnceNoLongerClosingIn) {
    GmkMoveWall& w = wall({0, 0, 10}, {{0, 0, 14}});
    play();
    frames(1);
    // Moved after the first frame, when the leg's direction is already fixed; earlier, the wall
    // would have taken this place as its start.
    w.transform().setPosition({0.3f, 0, 10});  // legs keep the path's direction, so it misses by 0.3
    float closest = 100;
    while (w.status == WallStatus::Move) {
        closest = std::min(closest, glm::distance(at(w), Vec3(0, 0, 14)));
        frames(1);
        // Also ends the loop if the wall runs on past its point, since a failed ASSERT returns
        // from the test.
        ASSERT_LT(at(w).z, 14.2f);
    }
    EXPECT_GT(closest, 0.05f);  // never within one frame's travel
    EXPECT_EQ(w.status, WallStatus::Wait);
    EXPECT_EQ(at(w), Vec3(0, 0, 14));
}

TEST_F(MoveWallTest, RepeatedPointsAreSkippedInsteadOfGivingTheWallNoDirection) {
    const Vec3 p0{0, 0, 10}, a{0, 0, 12}, b{2, 0, 12};
    GmkMoveWall& w = wall(p0, {p0, a, a, b});
    play();
    // With repeats dropped the path is p0, a, b with legs of 2 units, 0.67 s each. Arrivals come
    // at about 0.67, 1.83, 3, 4.17 and 5.33 s; a sixth falls right at 6.5 s, and expectPath
    // accepts it or its absence.
    expectPath(arrivals(w, 6.5f), {a, b, a, p0, a});
}

struct StandCase {
    const char* name;
    bool pingPong;
    std::vector<Vec3> path;
};
void PrintTo(const StandCase& c, std::ostream* os) { *os << c.name; }

class MoveWallStandTest : public MoveWallTest, public testing::WithParamInterface<StandCase> {};

// With no targets, or with targets that all equal the start, no leg is left. The wall must go to
// End in both modes and keep its place to the last bit.
TEST_P(MoveWallStandTest, WallWithoutALegStaysWhereItIs) {
    GmkMoveWall& w = wall({1, 0, 10}, GetParam().path, GetParam().pingPong);
    play();
    frames(120);
    EXPECT_EQ(w.status, WallStatus::End);
    EXPECT_EQ(at(w), Vec3(1, 0, 10));
}

INSTANTIATE_TEST_SUITE_P(Paths, MoveWallStandTest,
                         testing::Values(StandCase{"OneWayEmpty", false, {}},
                                         StandCase{"PingPongEmpty", true, {}},
                                         StandCase{"PingPongOnItsStart", true, {{1, 0, 10}, {1, 0, 10}}}),
                         [](const testing::TestParamInfo<StandCase>& c) {
                             return std::string(c.param.name);
                         });

TEST_F(MoveWallTest, InactiveWallWaitsAtItsStartAndSleepsOnlyOnceActivated) {
    GmkMoveWall& w = wall({0, 0, 10}, {{0, 0, 20}});
    w.active = false;
    // Lies between 29 frames (0.483 s) and 30 frames (0.5 s), so rounding in the summed frame
    // times cannot shift the frame in which the leg starts.
    w.sleepTime = 0.49f;
    play();
    frames(90);
    EXPECT_EQ(w.status, WallStatus::Init);
    // 90 frames are three times the sleep; had the timer counted while inactive, the wall would
    // have left.
    EXPECT_EQ(w.timer, 0);
    EXPECT_EQ(at(w), Vec3(0, 0, 10));
    w.Activate();
    frames(30);  // the 30th frame's count passes 0.49 and starts the leg
    EXPECT_EQ(w.status, WallStatus::Move);
    EXPECT_EQ(at(w), Vec3(0, 0, 10));
    // The frame that starts a leg does not move the wall; the next one adds 3 / 60 = 0.05.
    frames(1);
    EXPECT_NEAR(at(w).z, 10.05f, 1e-4f);
}

}  // namespace
