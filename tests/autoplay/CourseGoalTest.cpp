// Every runner course's goal is decided by the player's touches, played through the quiver
// binary: the autoplay bot reaches at least one star, and a player who only taps to start and
// then touches nothing misses the goal and sees the game-over panel. Both runs end within the
// course's minute (plus its start and the panel's delay), so neither can hang.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "tests/support/QuiverBinary.h"

namespace course_goal_test {
namespace {

using Json = nlohmann::json;

/// The course's minute, its start panel and lesson, and the panel's delay, with room to spare.
constexpr int FrameLimit = 4500;

struct Outcome {
    int count = 0, star1 = 0, stars = 0;
    bool result = false, gameOver = false;
    long endFrame = -1;  ///< the first frame with a result or game-over panel
};

Outcome readOutcome(const std::string& traceFile) {
    Outcome o;
    for (const Json& frame : testsupport::readJsonLines(traceFile)) {
        for (const Json& obj : frame["objects"]) {
            const std::string type = obj["type"];
            if (type == "RunnerCourse") {
                o.count = obj["count"];
                o.star1 = obj["star1"];
                o.stars = obj["Stars"];
            } else if (type == "ResultControl" || type == "GameOverControl") {
                (type == "ResultControl" ? o.result : o.gameOver) = true;
                if (o.endFrame < 0) o.endFrame = frame["frame"];
            }
        }
    }
    return o;
}

Outcome playCourse(const std::string& scene, const std::string& input) {
    testsupport::TempDir dir;
    const std::string trace = (dir.path() / "trace.jsonl").string();
    const testsupport::BinaryRun run = testsupport::runQuiver(
        "--headless --scene " + scene + " --frames " + std::to_string(FrameLimit) + " --data-dir " +
        (dir.path() / "data").string() + " " + input + " --trace " + trace +
        " --trace-fields RunnerCourse.count,RunnerCourse.star1,RunnerCourse.Stars,ResultControl.position,"
        "GameOverControl.position");
    EXPECT_EQ(run.status, 0) << run.err;
    return readOutcome(trace);
}

class CourseGoalTest : public testing::TestWithParam<const char*> {};

TEST_P(CourseGoalTest, TheBotReachesAStar) {
    const Outcome o = playCourse(GetParam(), "--autoplay --levels 1");
    ASSERT_GT(o.star1, 0) << "the course states a goal";
    EXPECT_GE(o.count, o.star1);
    EXPECT_GE(o.stars, 1);
    EXPECT_TRUE(o.result) << "the result panel, count " << o.count << " of " << o.star1;
    EXPECT_FALSE(o.gameOver);
    EXPECT_GE(o.endFrame, 0) << "the course ends within " << FrameLimit << " frames";
}

TEST_P(CourseGoalTest, TouchingNothingAfterTheStartMissesTheGoal) {
    testsupport::TempDir dir;
    const std::string replay = (dir.path() / "tap.json").string();
    // One tap clear of the start panel's buttons starts play (a course that starts by itself
    // ignores it); then nothing.
    std::ofstream(replay) << R"({"events": [{"frame": 10, "type": "down", "x": 360, "y": 400},)"
                          << R"( {"frame": 11, "type": "up", "x": 360, "y": 400}]})";
    const Outcome o = playCourse(GetParam(), "--replay " + replay);
    ASSERT_GT(o.star1, 0);
    EXPECT_LT(o.count, o.star1);
    EXPECT_EQ(o.stars, 0);
    EXPECT_TRUE(o.gameOver) << "the game-over panel, count " << o.count << " of " << o.star1;
    EXPECT_FALSE(o.result);
    EXPECT_GE(o.endFrame, 0) << "the course ends within " << FrameLimit << " frames";
}

// The joystick runner across the goal line decides its course once the balls it carries have
// been counted in behind it: the result panel follows at once, instead of the runner standing
// in the goal pit until the clock runs out.
TEST(JoystickRunGoalTest, AcrossTheGoalLineTheCourseEndsOnceItsBallsAreIn) {
    testsupport::TempDir dir;
    const std::string trace = (dir.path() / "trace.jsonl").string();
    const testsupport::BinaryRun run = testsupport::runQuiver(
        "--headless --scene runner005 --frames " + std::to_string(FrameLimit) +
        " --autoplay --levels 1 --data-dir " + (dir.path() / "data").string() + " --trace " + trace +
        " --trace-fields RunnerCourse.count,RunnerCourse.runnerHome,RunnerCourse.decided,"
        "GameManager.gameTimer,ResultControl.position");
    ASSERT_EQ(run.status, 0) << run.err;
    long crossed = -1, lastBall = -1, decided = -1, result = -1;
    int count = 0;
    float timeDecided = 0;
    for (const Json& frame : testsupport::readJsonLines(trace)) {
        const long no = frame["frame"];
        for (const Json& obj : frame["objects"]) {
            const std::string type = obj["type"];
            if (type == "ResultControl" && result < 0) result = no;
            if (type == "GameManager" && decided < 0) timeDecided = obj["gameTimer"];
            if (type != "RunnerCourse") continue;
            if (obj["runnerHome"] && crossed < 0) crossed = no;
            if (obj["count"] != count) count = obj["count"], lastBall = no;
            if (obj["decided"] && decided < 0) decided = no;
        }
    }
    ASSERT_GE(crossed, 0) << "the bot's runner crosses the goal line";
    ASSERT_GE(decided, 0) << "and that decides the course";
    EXPECT_GT(count, 0);
    EXPECT_LT(lastBall, decided) << "every carried ball is counted before the course is decided";
    EXPECT_LE(decided - crossed, 2 * 60) << "decided within two seconds of the crossing";
    EXPECT_LT(timeDecided, 60) << "before the clock runs out";
    EXPECT_GE(result, decided) << "the result panel follows";
}

INSTANTIATE_TEST_SUITE_P(Courses, CourseGoalTest,
                         testing::Values("runner001", "runner002", "runner003", "runner004", "runner005"),
                         [](const testing::TestParamInfo<const char*>& course) {
                             return std::string(course.param);
                         });

}  // namespace
}  // namespace course_goal_test
