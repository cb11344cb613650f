// The joystick course played through the quiver binary: a replay taps to start,
// then holds the stick to the right and forward; the trace shows the runner
// moving, falling off the course into game over, and NPC runners swerving
// before the crates in their way.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/QuiverBinary.h"

namespace {

using Json = nlohmann::json;

// An obstacle's centre on the ground plane and half its width across the course, in world units.
struct Crate {
    float x, z, halfWidth;
};
// The crates of runner005, as placed in the scene.
const std::vector<Crate> Crates{
    {-2.6f, 12, 0.8f}, {-3, 17, 1.0f}, {2.6f, 23, 0.8f}, {-1, 30, 1.1f}, {3.2f, 36, 0.7f}};

class Runner005ScenarioTest : public testing::Test {
  protected:
    /// Runs the scene with the replay; every traced frame.
    std::vector<Json> run(const std::string& replay, int frames) {
        const std::string replayFile = (dir.path() / "replay.json").string();
        const std::string traceFile = (dir.path() / "trace.jsonl").string();
        // The temporary stream closes at the end of this statement, so the replay is fully on disk
        // before the binary starts.
        std::ofstream(replayFile) << replay;
        const testsupport::BinaryRun run = testsupport::runQuiver(
            "--scene runner005 --headless --frames " + std::to_string(frames) + " --data-dir " +
            (dir.path() / "data").string() + " --replay " + replayFile + " --trace " + traceFile +
            " --trace-fields PlayerControl.position,PlayerControl.isGameOver,NpcControl.moveVec,"
            "NpcControl.position,GameManager.IsReady,GameOverControl.position");
        // EXPECT is used because ASSERT cannot return from a function with a result. The caller's
        // check of the trace size stops the test after a failed run.
        EXPECT_EQ(run.status, 0) << run.err;
        return testsupport::readJsonLines(traceFile);
    }
    // Gives the first object of that type in the frame, or null if there is none. The pointer
    // refers into `line`, which must outlive it.
    static const Json* find(const Json& line, const std::string& type) {
        for (const Json& o : line["objects"])
            if (o["type"] == type) return &o;
        return nullptr;
    }

    testsupport::TempDir dir;
};

TEST_F(Runner005ScenarioTest, TheStickSteersTheRunnerOffTheCourseIntoGameOverWhileNpcsSwerve) {
    // The press at frame 30 is a tap that starts play. The press at 60 is dragged 120 pixels right
    // and 40 up the y axis by frame 64, then held until frame 400.
    const std::string replay = R"({"events": [
        {"frame": 30, "type": "down", "x": 360, "y": 300}, {"frame": 32, "type": "up", "x": 360, "y": 300},
        {"frame": 60, "type": "down", "x": 360, "y": 300}, {"frame": 62, "type": "move", "x": 420, "y": 340},
        {"frame": 64, "type": "move", "x": 480, "y": 340}, {"frame": 400, "type": "up", "x": 480, "y": 340}]})";
    const std::vector<Json> trace = run(replay, 420);
    ASSERT_EQ(trace.size(), 420u);

    const Json* started = find(trace[50], "GameManager");
    ASSERT_NE(started, nullptr);
    EXPECT_TRUE((*started)["IsReady"].get<bool>()) << "a tap on the stick's area starts play";
    // Frame 59 is the last before the steering press, so the difference to frame 110 comes from
    // the stick.
    const float startX = (*find(trace[59], "PlayerControl"))["position"][0];
    const float steeredX = (*find(trace[110], "PlayerControl"))["position"][0];
    EXPECT_GT(steeredX, startX + 2) << "the stick pulls the runner to the right";

    const Json& last = trace.back();
    EXPECT_TRUE((*find(last, "PlayerControl"))["isGameOver"].get<bool>());
    EXPECT_LT((*find(last, "PlayerControl"))["position"][1].get<float>(), -10.0f);
    EXPECT_NE(find(last, "GameOverControl"), nullptr) << "the game-over panel is open";

    // Counts sightings, not runners: an NPC adds one for each frame and each crate it is near. At
    // x -3, z 11.5 it counts twice, for the crates at z 12 and z 17, which are 0.5 and 5.5 ahead.
    int swervesBeforeACrate = 0;
    for (const Json& line : trace) {
        for (const Json& o : line["objects"]) {
            // A sideways part of 0 means the NPC runs straight, so it is not swerving.
            if (o["type"] != "NpcControl" || o["moveVec"][0].get<float>() == 0) continue;
            const float x = o["position"][0], z = o["position"][2];
            for (const Crate& c : Crates)
                if (std::abs(c.x - x) < c.halfWidth + 0.6f && c.z - z > 0 && c.z - z < 6)
                    ++swervesBeforeACrate;
        }
    }
    EXPECT_GT(swervesBeforeACrate, 10) << "NPC runners turn aside in front of the crates";
}

}  // namespace
