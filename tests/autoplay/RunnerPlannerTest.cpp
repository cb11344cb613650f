// The bot's runner plans on hand-made course snapshots: where it draws a line
// (away from a hazard into a free lane, onto gems, never a swap that only
// trades one rival's danger for another's, never for a rival a live line
// already sends across) and where it steers the joystick runner (into the
// thickest bunch of balls ahead, around what blocks the way, resting past
// the goal line).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "bot/LinePlanner.h"
#include "bot/RunnerSnapshot.h"
#include "bot/StickPlanner.h"

namespace {

using bot::LaneState;
using bot::LinePlan;
using bot::LinePlanner;
using bot::RunnerSnapshot;
using bot::StickPlanner;
using bot::StickState;

constexpr float RivalSpeed = 2.75f;

LaneState lane(float x) {
    LaneState l;
    l.x = x;
    l.zMin = 0;
    l.zMax = 40;
    l.danger.assign(static_cast<size_t>(l.cellOf(l.zMax)) + 1, 0);
    return l;
}

void danger(RunnerSnapshot& c, float x, float from, float to) {
    for (LaneState& l : c.lanes)
        if (l.x == x)
            for (float z = from; z <= to; z += LaneState::CellLength) l.danger[l.cellOf(z)] = 1;
}

RunnerSnapshot lanes(std::initializer_list<float> xs) {
    RunnerSnapshot c;
    for (const float x : xs) c.lanes.push_back(lane(x));
    return c;
}

void rival(RunnerSnapshot& c, int id, float x, float z) { c.rivals.push_back({id, {x, 0, z}, RivalSpeed}); }

std::vector<LinePlan> plan(const RunnerSnapshot& c) {
    std::vector<LinePlan> out;
    LinePlanner().plan(c, out);
    return out;
}

TEST(LinePlannerTest, SendsARivalAcrossBeforeAHazardInItsLane) {
    RunnerSnapshot c = lanes({-2, 0, 2});
    danger(c, 0, 12, 13);
    rival(c, 1, 0, 2);
    const std::vector<LinePlan> plans = plan(c);
    ASSERT_FALSE(plans.empty());
    const LinePlan& best = plans.front();
    EXPECT_EQ(best.rivalId, 1);
    EXPECT_EQ(best.fromX, 0);
    EXPECT_EQ(std::abs(best.toX), 2);
    EXPECT_GT(best.z, 2 + RivalSpeed * LinePlanner::DrawTime) << "ahead of the rival by the time it is drawn";
    EXPECT_LT(best.z, 12) << "before the hazard";
}

TEST(LinePlannerTest, DrawsNothingWhereALineWouldOnlySwapWhoMeetsTheHazard) {
    // A line sends the runners on both its lanes across: the one behind on
    // the free lane would take the endangered one's place.
    RunnerSnapshot c = lanes({0, 2});
    danger(c, 0, 12, 13);
    rival(c, 1, 0, 2);
    rival(c, 2, 2, 1.8f);
    EXPECT_TRUE(plan(c).empty());
}

TEST(LinePlannerTest, SendsARivalOntoGemsOnlyWhereThereAreGems) {
    RunnerSnapshot c = lanes({-2, 0, 2});
    rival(c, 1, 0, 2);
    EXPECT_TRUE(plan(c).empty()) << "no danger and no gems: nothing to gain";
    c.gems.push_back({{2, 0.7f, 9}});
    const std::vector<LinePlan> plans = plan(c);
    ASSERT_FALSE(plans.empty());
    EXPECT_EQ(plans.front().toX, 2);
    EXPECT_LT(plans.front().z, 9);
}

TEST(LinePlannerTest, LeavesARivalThatALiveLineAheadAlreadySendsAcross) {
    RunnerSnapshot c = lanes({-2, 0, 2});
    danger(c, 0, 12, 13);
    rival(c, 1, 0, 2);
    c.lines.push_back({{0, 0, 6}, {-2, 0, 6}, 4.0f});
    EXPECT_TRUE(plan(c).empty());
    c.lines.front().lifeLeft = 0.5f;  // gone before the rival gets there
    EXPECT_FALSE(plan(c).empty());
}

StickState stick(engine::Vec3 at) {
    StickState s;
    s.present = true;
    s.position = at;
    s.goalKnown = true;
    s.goal = {0, 0, 30};
    s.goalHalfWidth = 5;
    s.clearance.fill(StickState::ClearRange);
    return s;
}

TEST(StickPlannerTest, HeadsForTheThickestBunchOfBallsAhead) {
    StickState s = stick({0, 0, 0});
    s.balls = {{-3, 0.3f, 5}, {2, 0.3f, 6}, {2.4f, 0.3f, 6.3f}, {1.7f, 0.3f, 6.5f}, {2.2f, 0.3f, 5.6f}};
    s.balls.push_back({0, 0.3f, -2});  // behind: passed
    bool gathering = false;
    const engine::Vec2 target = StickPlanner().target(s, gathering);
    EXPECT_TRUE(gathering);
    EXPECT_GT(target.x, 1.5f);
    const engine::Vec2 dir = StickPlanner().steer(s);
    EXPECT_GT(dir.x, 0.2f);
    EXPECT_GT(dir.y, 0.0f);
    EXPECT_NEAR(glm::length(dir), StickPlanner::GatherPace, 1e-4f);
}

TEST(StickPlannerTest, WithNoBallsLeftItMakesForTheGoalAndTurnsAsideWhereTheWayIsBlocked) {
    StickState s = stick({0, 0, 10});
    bool gathering = true;
    EXPECT_EQ(StickPlanner().target(s, gathering), engine::Vec2(0, 31));
    EXPECT_FALSE(gathering);
    EXPECT_NEAR(StickPlanner().steer(s).x, 0, 1e-4f) << "straight on while the way is clear";
    for (int i = 0; i < StickState::Headings; ++i)
        if (std::abs(StickState::headingDegrees(i)) <= 15) s.clearance[i] = 0.8f;  // a crate ahead
    const engine::Vec2 dir = StickPlanner().steer(s);
    EXPECT_GT(std::abs(dir.x), 0.3f);
    EXPECT_GT(dir.y, 0.0f) << "still onwards";
}

TEST(StickPlannerTest, RestsOnceAcrossTheGoalLine) {
    StickState s = stick({0, -3, 31});
    s.balls = {{0, 0.3f, 35}};
    EXPECT_EQ(StickPlanner().steer(s), engine::Vec2(0, 0));
}

}  // namespace
