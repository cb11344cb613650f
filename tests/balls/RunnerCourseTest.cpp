// The ball course scene played through the quiver binary by the autoplay bot,
// whose lines steer the ball-carrying rivals past the hazards: their ropes
// sweep up loose balls, chains form, spike rollers knock some loose, and the
// balls carried across the goal line drop into the goal hole, as read from
// the trace.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/core/LoadContext.h"
#include "tests/support/QuiverBinary.h"

namespace balls_test {
namespace {

TEST(RunnerCourseTest, TheCarriersDeliverChainsOfBallsIntoTheGoalHole) {
    testsupport::TempDir dir;
    const std::string trace = (dir.path() / "trace.jsonl").string();
    testsupport::TempDir runData;
    // 40 s: four waves of carriers reach the goal.
    const testsupport::BinaryRun run = testsupport::runQuiver(
        "--autoplay --levels 1 --scene runner004 --headless --frames 2400 --data-dir " +
        runData.path().string() + " --trace " + trace +
        " --trace-fields BallManager.GoalInNum,GoalHole.HoleInNum,"
        "BallControl.UniqueId,BallControl.status,BallControl.IsHanged,BallControl.layer");
    ASSERT_EQ(run.status, 0) << run.err;

    int goalIn = 0, holeIn = 0, lines = 0;
    std::set<int> carriers, inGoal, broken;
    for (const engine::Json& frame : testsupport::readJsonLines(trace)) {
        ++lines;
        for (const engine::Json& o : frame["objects"]) {
            const std::string type = o["type"];
            if (type == "BallManager") goalIn = o["GoalInNum"];
            if (type == "GoalHole") holeIn = o["HoleInNum"];
            if (type != "BallControl" || !o["active"].get<bool>()) continue;
            const int id = o["UniqueId"];
            if (o["IsHanged"].get<bool>()) carriers.insert(id);
            if (o["status"] == "GoalIn") inGoal.insert(id);
            // Hung on a joint, then knocked loose by a spike roller or fallen with the ball above.
            if (o["status"] == "End" && o["layer"] == "BallHolding") broken.insert(id);
        }
    }
    EXPECT_EQ(lines, 2400);
    EXPECT_GT(goalIn, 0);
    EXPECT_GT(holeIn, 0);
    EXPECT_GE(carriers.size(), 5u) << "balls carrying balls: chains";
    EXPECT_GE(inGoal.size(), static_cast<size_t>(goalIn)) << "every counted ball broke off into the goal";
    EXPECT_GE(broken.size(), 5u) << "chains broken before the goal";
}

}  // namespace
}  // namespace balls_test
