// The ball course scene played through the quiver binary by the autoplay bot,
// whose lines steer the ball-carrying rivals past the hazards: their ropes
// sweep up loose balls, chains form, spike rollers knock some loose, and the
// balls carried across the goal line drop into the goal hole, as read from
// the trace. Left alone, the carriers race for the crown and the course ends
// once the last of them is out.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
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

// A player who taps to start and touches nothing more: the carriers placed in
// the scene are the race, the crown floats over the leading one, and once the
// rollers have knocked out the last wave the course is lost at once instead of
// standing empty until its clock runs out (frame ~3700).
TEST(RunnerCourseTest, LeftAloneTheCarriersRaceUnderTheCrownAndTheCourseEndsWithTheLast) {
    testsupport::TempDir dir;
    const std::string trace = (dir.path() / "trace.jsonl").string();
    const std::string replay = (dir.path() / "tap.json").string();
    std::ofstream(replay) << R"({"events": [{"frame": 10, "type": "down", "x": 360, "y": 400},)"
                          << R"( {"frame": 11, "type": "up", "x": 360, "y": 400}]})";
    const testsupport::BinaryRun run = testsupport::runQuiver(
        "--headless --scene runner004 --frames 4500 --replay " + replay + " --data-dir " +
        (dir.path() / "data").string() + " --trace " + trace +
        " --trace-fields CharaManager.FirstChara,CharaManager.CharaList,RivalControl.position,"
        "RivalControl.IsAlive,CrownControl.position,RunnerCourse.count,RunnerCourse.star1,"
        "GameOverControl.position");
    ASSERT_EQ(run.status, 0) << run.err;

    long gameOver = -1;
    int count = 0, star1 = 0, framesLed = 0;
    size_t listed = 0;
    for (const engine::Json& frame : testsupport::readJsonLines(trace)) {
        const long no = frame["frame"];
        std::map<int, engine::Json> alive;
        engine::Json leader, crown;
        for (const engine::Json& o : frame["objects"]) {
            const std::string type = o["type"];
            if (type == "GameOverControl" && gameOver < 0) gameOver = no;
            if (type == "RunnerCourse") count = o["count"], star1 = o["star1"];
            if (type == "CrownControl") crown = o["position"];
            if (type == "CharaManager") {
                leader = o["FirstChara"];
                std::set<int> ids;
                for (const engine::Json& c : o["CharaList"]) ids.insert(c["id"].get<int>());
                EXPECT_EQ(ids.size(), o["CharaList"].size()) << "frame " << no << ": a carrier listed twice";
                listed = std::max(listed, ids.size());
            }
            if (type == "RivalControl" && o["IsAlive"].get<bool>()) alive[o["id"]] = o["position"];
        }
        if (gameOver >= 0 || alive.empty() || no % 30 != 0) continue;
        ASSERT_TRUE(leader.is_object()) << "frame " << no << ": living carriers but no leader";
        ASSERT_TRUE(alive.contains(leader["id"])) << "frame " << no << ": the leader is a living carrier";
        const engine::Json& at = alive[leader["id"]];
        for (const auto& [id, p] : alive)
            EXPECT_LE(p[2].get<float>(), at[2].get<float>() + 0.01f)
                << "frame " << no << ": " << id << " is ahead";
        ASSERT_TRUE(crown.is_array()) << "frame " << no;
        EXPECT_NEAR(crown[0].get<float>(), at[0].get<float>(), 0.5f) << "frame " << no;
        EXPECT_NEAR(crown[2].get<float>(), at[2].get<float>(), 0.5f) << "frame " << no;
        EXPECT_GT(crown[1].get<float>(), at[1].get<float>() + 1.5f) << "frame " << no << ": over its head";
        ++framesLed;
    }
    EXPECT_EQ(listed, 14u) << "every carrier of the seven waves is in the race";
    EXPECT_GT(framesLed, 60) << "the race was watched through its waves";
    EXPECT_LT(count, star1);
    ASSERT_GE(gameOver, 0) << "the course is lost";
    EXPECT_LT(gameOver, 3400) << "once the last carrier is out, not at the clock";
}

}  // namespace
}  // namespace balls_test
