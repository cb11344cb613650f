/*
 * Checks what a trace says about the objects in a run, by writing one and reading its JSON lines
 * back. The first test runs the app in-process on a small nested scene with known placement. The
 * second replays a shot in the real program and compares the arrow's traced path with free flight
 * under gravity. The last makes runs fail and checks the message as well as an older trace at the
 * same path.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/App.h"
#include "app/AppOptions.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "tests/support/QuiverBinary.h"
#include "tests/support/TempAssets.h"

namespace tracetest {

/// Registers a field named like one of the object values, which must win over it.
class Tagged : public engine::Component {
  public:
    // The owning object's layer is "Obstacle" in the test scene, so this value shows which of the
    // two the trace picked.
    std::string layer = "own field";
    static void reflect(engine::TypeBuilder<Tagged>& t) { QUIVER_FIELD(t, Tagged, layer); }
};
QUIVER_REGISTER_COMPONENT(Tagged)

}  // namespace tracetest

namespace {

using testsupport::readFile;
using testsupport::readJsonLines;
using testsupport::runQuiver;

void expectNear(const nlohmann::json& actual, std::array<float, 3> expected) {
    // A failed ASSERT returns from this helper only; the calling test goes on with its next check.
    ASSERT_EQ(actual.size(), 3u) << actual;
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(actual[i].get<float>(), expected[i], 1e-4f) << actual;
}

}  // namespace

TEST(TraceTest, EveryTypeReadsItsObjectsPlaceTurnScaleAndLayer) {
    tracetest::registerTypeTagged(engine::TypeRegistry::instance());
    testsupport::TempAssets assets;
    assets.write("scenes/placed.json", R"({"objects": [
        {"name": "parent", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
         "children": [{"name": "box", "layer": "Obstacle", "position": [1, 0, 0], "scale": [1, 3, 1],
                       "components": [{"type": "BoxCollider"}, {"type": "Tagged"}]}]}]})");
    app::AppOptions o;
    o.assetsDir = assets.root();
    o.scene = "placed";
    o.headless = true;
    o.frames = 2;
    o.dataDir = assets.root() + "/data";
    o.traceFile = assets.root() + "/placed.jsonl";
    o.traceFields = {"BoxCollider.position", "BoxCollider.eulerAngles", "BoxCollider.localScale",
                     "BoxCollider.layer", "Tagged.layer"};
    ASSERT_EQ(app::runApp(o), 0);

    const std::vector<nlohmann::json> lines = readJsonLines(o.traceFile);
    ASSERT_EQ(lines.size(), 2u);
    const nlohmann::json& objects = lines[1]["objects"];
    ASSERT_EQ(objects.size(), 2u);
    // The parent's scale makes the local offset (1, 0, 0) into (2, 0, 0), its yaw turns that into
    // (0, 0, -2), and adding its position (1, 2, 3) gives (1, 2, 1).
    const nlohmann::json& box = objects[0];
    EXPECT_EQ(box["type"], "BoxCollider");
    // The child's local +X turned by the parent's yaw of 90 degrees and doubled by its scale.
    expectNear(box["position"], {1, 2, 1});
    // The box has no rotation of its own, so the 90 degrees come from the parent: the angles are
    // in world space. The scale below is the box's own, without the parent's factor of 2.
    expectNear(box["eulerAngles"], {0, 90, 0});
    expectNear(box["localScale"], {1, 3, 1});
    EXPECT_EQ(box["layer"], "Obstacle");
    // Both components sit on the same object, yet each has its own entry in the trace.
    EXPECT_EQ(objects[1]["layer"], "own field");
}

TEST(TraceTest, AFlyingArrowFollowsItsLaunchVelocityAndGravity) {
    // Tap to start, then swipe and lift to shoot; one frame is one physics step.
    const testsupport::TempDir dir;
    const std::string replay = (dir.path() / "shot.json").string();
    std::ofstream(replay) << R"({"events": [
        {"frame": 20, "type": "down", "x": 360, "y": 300}, {"frame": 22, "type": "up", "x": 360, "y": 300},
        {"frame": 40, "type": "down", "x": 360, "y": 500}, {"frame": 45, "type": "move", "x": 360, "y": 560},
        {"frame": 50, "type": "up", "x": 360, "y": 560}]})";
    const std::string trace = (dir.path() / "arena.jsonl").string();
    const testsupport::BinaryRun run = runQuiver(
        "--headless --scene testarena --frames 120 --frame-dt 0.02 --replay " + replay + " --trace " + trace +
        " --trace-fields ArrowControl.position,ArrowControl.initVel,TarEnemy.position,TarEnemy.layer");
    ASSERT_EQ(run.status, 0) << run.err;

    constexpr float kStep = 0.02f, kGravity = -9.81f;
    std::vector<std::array<float, 3>>
        path;  // the first active arrow, each frame while it climbs or falls freely
    // Stays null until the first active arrow is seen, then keeps that arrow's launch velocity to
    // tell its shot from later ones.
    nlohmann::json initVel;
    bool sawEnemy = false;
    for (const nlohmann::json& line : readJsonLines(trace)) {
        for (const nlohmann::json& o : line["objects"]) {
            if (o["type"] == "TarEnemy") {
                sawEnemy = true;
                EXPECT_EQ(o["layer"], "Target");
                EXPECT_EQ(o["position"].size(), 3u);
            }
        }
        for (const nlohmann::json& o : line["objects"]) {
            // Inactive arrows are listed in the trace too, so they have to be skipped here.
            if (o["type"] != "ArrowControl" || !o["active"].get<bool>()) continue;
            const std::array<float, 3> p{o["position"][0], o["position"][1], o["position"][2]};
            if (initVel.is_null()) initVel = o["initVel"];
            // A different launch velocity means another shot, and points at or below 0.3 are left
            // out to keep the end of the flight near the ground from spoiling the comparison.
            if (o["initVel"] == initVel && p[1] > 0.3f) path.push_back(p);
            // Takes at most one arrow per frame, so neighbouring entries of the path belong to one
            // flight.
            break;
        }
    }
    EXPECT_TRUE(sawEnemy);
    // Ten points give the loop below seven values of i, 2 to 8; with too few points it would check
    // nothing and still pass.
    ASSERT_GE(path.size(), 10u) << "no arrow flew";
    const float vx = initVel[0], vz = initVel[2];
    // Skip the launch frame; then each step moves by the velocity, whose height falls by g per second.
    for (size_t i = 2; i + 1 < path.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(path[i][0] - path[i - 1][0], vx * kStep, 2e-3f);
        EXPECT_NEAR(path[i][2] - path[i - 1][2], vz * kStep, 2e-3f);
        // The difference between two successive height steps cancels the launch velocity and
        // leaves g * dt * dt, here -9.81 * 0.0004 = -0.003924.
        const float secondDifference = path[i + 1][1] - 2 * path[i][1] + path[i - 1][1];
        EXPECT_NEAR(secondDifference, kGravity * kStep * kStep, 2e-4f);
    }
}

TEST(TraceTest, FailuresToWriteOrStartAreReportedAndSpareAnEarlierTrace) {
    const testsupport::TempDir dir;
    const std::string earlier = (dir.path() / "earlier.jsonl").string();
    std::ofstream(earlier) << "kept\n";
    // /dev/full can be opened but refuses writes for lack of space, so that run fails while
    // writing. The other two fail on the scene and on the field name, and both name the earlier
    // trace as their output.
    const struct {
        std::string args;
        const char* expected;
    } cases[] = {
        {"--headless --frames 30 --scene testarena --trace /dev/full --trace-fields TarEnemy.position",
         "/dev/full: cannot write the trace"},
        {"--headless --frames 3 --scene no_such_scene --trace " + earlier +
             " --trace-fields TarEnemy.position",
         "no_such_scene.json: cannot open"},
        {"--headless --frames 3 --scene testarena --trace " + earlier + " --trace-fields TarEnemy.nothing",
         "TarEnemy has no field \"nothing\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const testsupport::BinaryRun run = runQuiver(c.args);
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    // Opening the trace for writing before the scene and the fields are checked would have emptied
    // this file.
    EXPECT_EQ(readFile(earlier), "kept\n");
}
