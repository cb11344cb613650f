// The autoplay bot on each runner course, played through the quiver binary:
// the trace shows what its touches did. Where rivals run on lanes it draws
// lines that send them across (away from hazards and the sea, onto gems), and
// rivals it sends across finish their run; on the joystick course it steers
// the runner sideways through the balls and carries some into the goal. On
// runner004 the rivals carry the balls, so the balls its lines bring into the
// goal are counted beside them.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <regex>
#include <string>

#include "tests/support/QuiverBinary.h"

namespace {

using Json = nlohmann::json;

struct Course {
    const char* scene;
    int minLines;         ///< lines the bot drew
    int minSentAcross;    ///< rivals a line sent to another lane
    int minSavedAcross;   ///< of those, rivals never knocked out
    int minGemsAcross;    ///< gems taken by rivals after a slide
    int minBallsInGoal;   ///< balls carried into the goal
    float minSteerWidth;  ///< sideways span of the joystick runner's path
};

struct Story {
    int firstSerial = -1, lastSerial = 0;
    struct Rival {
        bool slid = false, out = false;
        int gemsBeforeSlide = 0, gems = 0;
        int knockBacks = 0;  ///< times it was knocked back
        std::string status;
    };
    std::map<int, Rival> rivals;
    int ballsInGoal = 0;
    float minX = 1e9f, maxX = -1e9f;
    bool ended = false;
};

Story read(const std::string& traceFile) {
    Story s;
    for (const Json& frame : testsupport::readJsonLines(traceFile)) {
        for (const Json& o : frame["objects"]) {
            const std::string type = o["type"];
            if (type == "TouchOperate") {
                if (s.firstSerial < 0) s.firstSerial = o["lineSerial"];
                s.lastSerial = o["lineSerial"];
            } else if (type == "RivalControl") {
                Story::Rival& r = s.rivals[o["id"].get<int>()];
                const std::string status = o["status"];
                if (status == "Slide" && !r.slid) {
                    r.slid = true;
                    r.gemsBeforeSlide = o["pickedGem"];
                }
                r.out |= status == "Futtobi";
                r.gems = o["pickedGem"];
                r.knockBacks += status == "KnockBack" && r.status != "KnockBack";
                r.status = status;
            } else if (type == "BallManager") {
                s.ballsInGoal = std::max(s.ballsInGoal, o["GoalInNum"].get<int>());
            } else if (type == "PlayerControl") {
                const float x = o["position"][0];
                s.minX = std::min(s.minX, x);
                s.maxX = std::max(s.maxX, x);
            } else if (type == "ResultControl") {
                s.ended = true;
            }
        }
    }
    return s;
}

void PrintTo(const Course& c, std::ostream* os) { *os << c.scene; }

class RunnerAutoplayTest : public testing::TestWithParam<Course> {};

TEST_P(RunnerAutoplayTest, TheBotsTouchesShowInTheTrace) {
    const Course& c = GetParam();
    testsupport::TempDir dir;
    const std::string trace = (dir.path() / "trace.jsonl").string();
    const testsupport::BinaryRun run = testsupport::runQuiver(
        "--headless --autoplay --levels 1 --scene " + std::string(c.scene) + " --data-dir " +
        (dir.path() / "data").string() + " --trace " + trace +
        " --trace-fields TouchOperate.lineSerial,RivalControl.status,RivalControl.pickedGem,"
        "BallManager.GoalInNum,PlayerControl.position,ResultControl.position");
    ASSERT_EQ(run.status, 0) << run.err;
    // The line `make run` prints: the course's outcome, not a level number.
    const std::regex line("course [1-5] \"[A-Z][a-z ]+\"  " + std::string(c.scene) +
                          "  (cleared|lost) .* [0-9]+ / [0-9]+  ([1-3] stars?|\"[^\"]+\")  coins [0-9]+.*\n");
    EXPECT_TRUE(std::regex_match(run.out, line)) << run.out;
    const Story s = read(trace);
    EXPECT_TRUE(s.ended) << "the course plays to its result panel";

    EXPECT_GE(s.lastSerial - std::max(s.firstSerial, 0), c.minLines) << "lines drawn";
    int across = 0, saved = 0, gems = 0;
    for (const auto& [id, r] : s.rivals) {
        if (!r.slid) continue;
        ++across;
        saved += !r.out;
        gems += r.gems - r.gemsBeforeSlide;
    }
    EXPECT_GE(across, c.minSentAcross) << "rivals sent across";
    EXPECT_GE(saved, c.minSavedAcross) << "rivals sent across that finished their run";
    EXPECT_GE(gems, c.minGemsAcross) << "gems taken after a slide";
    EXPECT_GE(s.ballsInGoal, c.minBallsInGoal) << "balls carried into the goal";
    // A rival that keeps running into one stopped in front of it never leaves the race, and the
    // course runs to its clock (a jam where runners land is over within a few bumps).
    int mostKnockBacks = 0;
    for (const auto& [id, r] : s.rivals) mostKnockBacks = std::max(mostKnockBacks, r.knockBacks);
    EXPECT_LE(mostKnockBacks, 10) << "a rival knocked back again and again";
    if (c.minSteerWidth > 0) {
        EXPECT_GE(s.maxX - s.minX, c.minSteerWidth) << "the joystick runner was steered";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Courses, RunnerAutoplayTest,
    testing::Values(Course{"runner001", 3, 3, 3, 0, 0, 0}, Course{"runner002", 4, 4, 4, 1, 0, 0},
                    Course{"runner003", 4, 4, 1, 0, 0, 0}, Course{"runner004", 3, 3, 2, 0, 20, 0},
                    Course{"runner005", 0, 0, 0, 0, 3, 2}),
    [](const testing::TestParamInfo<Course>& course) { return std::string(course.param.scene); });

}  // namespace
