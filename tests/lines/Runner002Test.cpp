// The line course scene played through the quiver binary: a replayed stroke
// from the middle lane to the next one on the right goes live in front of the
// rivals, and the rivals that run into its ends slide across and run on at
// the other lane's centre, as read from the trace.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/LoadContext.h"
#include "engine/render/Camera.h"
#include "game/core/GameParameter.h"
#include "tests/support/QuiverBinary.h"

namespace lines_test {
namespace {

constexpr float StrokeZ = 12;
// After the course's line explanation (1.5 s after play begins, 3 s long), which keeps
// drawing off until it shows.
constexpr long StrokeFrame = 320, MoveFrames = 10, ReleaseFrame = 350, RunFrames = 700;

/// Where the scene's camera shows the stroke's start (the middle lane) and its end
/// (over the ground beyond the lane at X 2), in game pixels.
struct StrokePixels {
    engine::Vec2 from, to;
};

StrokePixels strokePixels() {
    game::GameParameter::ResetForTests();
    testsupport::TempDir data;
    engine::EngineConfig config;
    config.dataDir = data.path().string();
    engine::Engine engine(config);
    engine.log().setEnabled(false);
    EXPECT_EQ(engine.world().loadSceneNow("runner002"), "");
    engine.frame(1.0f / 60);
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return {};
    const engine::Vec3 a = cam->worldToScreenPoint({0, 0, StrokeZ});
    const engine::Vec3 b = cam->worldToScreenPoint({2.4f, -0.02f, StrokeZ});
    return {{a.x, a.y}, {b.x, b.y}};
}

void writeStroke(const std::string& file, const StrokePixels& p) {
    std::ofstream out(file);
    // One tap away from the start panel's buttons starts play; then the stroke.
    out << R"({"events": [{"frame": 10, "type": "down", "x": 360, "y": 400},)"
        << R"( {"frame": 11, "type": "up", "x": 360, "y": 400},)"
        << R"( {"frame": )" << StrokeFrame << R"(, "type": "down", "x": )" << p.from.x << R"(, "y": )"
        << p.from.y << "}";
    for (long i = 1; i <= MoveFrames; ++i) {
        const float t = static_cast<float>(i) / MoveFrames;
        out << R"(, {"frame": )" << StrokeFrame + i << R"(, "type": "move", "x": )"
            << p.from.x + (p.to.x - p.from.x) * t << R"(, "y": )" << p.from.y + (p.to.y - p.from.y) * t
            << "}";
    }
    out << R"(, {"frame": )" << ReleaseFrame << R"(, "type": "up", "x": )" << p.to.x << R"(, "y": )" << p.to.y
        << "}]}";
}

/// The nearest lane centre (lanes every 2 units in X).
float laneOf(float x) { return 2.0f * std::round(x / 2.0f); }

TEST(Runner002Test, AReplayedStrokeGoesLiveAndSlidesRivalsToTheOtherLane) {
    const StrokePixels pixels = strokePixels();
    testsupport::TempDir dir;
    const std::string replay = (dir.path() / "stroke.json").string();
    const std::string trace = (dir.path() / "trace.jsonl").string();
    writeStroke(replay, pixels);
    testsupport::TempDir runData;
    const testsupport::BinaryRun run = testsupport::runQuiver(
        "--scene runner002 --headless --frames " + std::to_string(RunFrames) + " --data-dir " +
        runData.path().string() + " --replay " + replay + " --trace " + trace +
        " --trace-fields TouchOperate.LineCount,RivalControl.status,RivalControl.position");
    ASSERT_EQ(run.status, 0) << run.err;

    struct Rival {
        float startX = NAN;
        bool slid = false;
        std::string lastStatus;
        float lastX = NAN;
    };
    std::map<int, Rival> rivals;
    int mostLines = 0;
    for (const engine::Json& frame : testsupport::readJsonLines(trace)) {
        for (const engine::Json& o : frame["objects"]) {
            if (o["type"] == "TouchOperate") mostLines = std::max(mostLines, o["LineCount"].get<int>());
            if (o["type"] != "RivalControl") continue;
            Rival& r = rivals[o["id"].get<int>()];
            const float x = o["position"][0].get<float>();
            if (std::isnan(r.startX)) r.startX = x;
            r.slid |= o["status"] == "Slide";
            r.lastStatus = o["status"];
            r.lastX = x;
        }
    }
    EXPECT_EQ(mostLines, 2) << "the designer's line and the drawn one";
    ASSERT_EQ(rivals.size(), 5u);
    int across = 0;
    for (const auto& [id, r] : rivals) {
        if (!r.slid) continue;
        ++across;
        EXPECT_EQ(r.lastStatus, "Run") << "rival " << id;
        EXPECT_NEAR(r.lastX, laneOf(r.lastX), 0.01f) << "rival " << id << " runs on a lane's centre";
        EXPECT_NE(laneOf(r.lastX), laneOf(r.startX)) << "rival " << id << " changed lanes";
    }
    EXPECT_GE(across, 1);
}

}  // namespace
}  // namespace lines_test
