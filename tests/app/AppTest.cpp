/*
 * Exercises the app layer in two ways: in-process through parseOptions, runApp and Replay, and as
 * a separate program through runQuiver, whose exit status and error output are checked. The trace
 * test writes a scene and a replay to temporary folders, lets runApp turn them into a trace file
 * and reads that back. Its Wanderer component makes both the seed and the pointer visible in the
 * trace, and must be registered before a scene that names it is loaded. Other tests pass in bad
 * flags, replays and shared data, and expect an error that names the culprit.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/AppOptions.h"
#include "app/Replay.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "tests/support/QuiverBinary.h"
#include "tests/support/TempAssets.h"

using namespace engine;

namespace apptest {

/// Moves by chance and towards the held pointer, so a trace shows both.
class Wanderer : public Component {
  public:
    Vec3 pos{0};
    bool held = false;
    static void reflect(TypeBuilder<Wanderer>& t) {
        t.field("pos", &Wanderer::pos).field("held", &Wanderer::held);
    }

  protected:
    // The x step is a random draw of at most deltaTime either way from the engine's generator, so
    // it follows the run's seed. The y value changes only while the pointer is held, so replayed
    // input leaves its own mark.
    void onUpdate() override {
        Input& in = engine().input();
        held = in.pointerHeld();
        pos.x += engine().random().range(-1.0f, 1.0f) * engine().time().deltaTime();
        if (held) pos.y += in.pointerPosition().y * 0.001f;
    }
};
QUIVER_REGISTER_COMPONENT(Wanderer)

}  // namespace apptest

using testsupport::BinaryRun;
using testsupport::readFile;
using testsupport::runQuiver;

TEST(AppTest, SameSeedAndReplayGiveByteIdenticalTraces) {
    apptest::registerTypeWanderer(TypeRegistry::instance());
    testsupport::TempAssets assets;
    assets.write("scenes/wander.json",
                 R"({"objects": [{"name": "w1", "components": [{"type": "Wanderer"}]},
                                  {"name": "w2", "components": [{"type": "Wanderer"}]}]})");
    const testsupport::TempDir dir;
    const std::string replay = (dir.path() / "replay.json").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before runApp reads it.
    std::ofstream(replay) << R"({"events": [{"frame": 5, "type": "down", "x": 100, "y": 200},
                                            {"frame": 9, "type": "move", "x": 120, "y": 400},
                                            {"frame": 20, "type": "up", "x": 120, "y": 400}]})";
    std::string traces[3];
    for (int i = 0; i < 3; ++i) {
        app::AppOptions o;
        o.assetsDir = assets.root();
        o.scene = "wander";
        o.headless = true;
        o.frames = 40;
        // Runs 0 and 1 share seed 42 and must match. Run 2 takes 43 with the same scene and
        // replay, so its random x steps differ.
        o.seed = i < 2 ? 42 : 43;
        o.dataDir = (dir.path() / "data").string();
        o.replayFile = replay;
        o.traceFile = (dir.path() / ("trace" + std::to_string(i) + ".jsonl")).string();
        o.traceFields = {"Wanderer.pos", "Wanderer.held"};
        ASSERT_EQ(app::runApp(o), 0);
        traces[i] = readFile(o.traceFile);
    }
    EXPECT_EQ(traces[0], traces[1]);
    EXPECT_NE(traces[0], traces[2]);  // the seed matters
    // One line per frame, with the held pointer visible between down and up.
    int n = 0, heldFrames = 0;
    for (const nlohmann::json& j : testsupport::readJsonLines((dir.path() / "trace0.jsonl").string())) {
        EXPECT_EQ(j["frame"], n);
        EXPECT_EQ(j["scene"], "wander");
        ASSERT_EQ(j["objects"].size(), 2u);
        EXPECT_EQ(j["objects"][0]["type"], "Wanderer");
        // The hold begins on the frame of the down event and is over on the frame of the up event;
        // the move at frame 9 does not interrupt it. That gives 20 - 5 = 15 frames.
        heldFrames += j["objects"][0]["held"].get<bool>() ? 1 : 0;
        ++n;
    }
    EXPECT_EQ(n, 40);
    EXPECT_EQ(heldFrames, 15);  // frames 5..19
}

TEST(AppTest, OptionsParseAndRejectBadFlags) {
    std::string error;
    auto o = app::parseOptions(
        {"--scene", "stage001", "--headless", "--frames", "10", "--frame-dt", "0.02", "--screen", "1080x2340",
         "--seed", "7", "--trace", "t.jsonl", "--trace-fields", "GameManager.IsReady,BowControl.status"},
        error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->scene, "stage001");
    EXPECT_EQ(o->frames, 10);
    EXPECT_EQ(o->screenW, 1080);
    EXPECT_EQ(o->screenH, 2340);
    EXPECT_EQ(o->traceFields.size(), 2u);
    // Some entries are well-formed numbers that are still refused: 1e-45 is above zero but only as
    // a denormal float, 0.5 is too long a frame although 0.02 passes, and nan fails every ordered
    // comparison. Others are valid alone but lack their partner, such as --trace-fields without
    // --trace.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"},
        {"--frames", "-3"},
        {"--frames", "ten"},
        {"--screen", "720"},
        {"--screen", "0x0"},
        {"--frame-dt", "0"},
        {"--frame-dt", "nan"},
        {"--frame-dt", "1e-6"},
        {"--frame-dt", "1e-45"},
        {"--frame-dt", "0.5"},
        {"--frame-dt", "inf"},
        {"--scene", ""},
        {"--data-dir", ""},
        {"--bogus"},
        {"--trace-fields", "A.b"},
        {"--trace", "t", "--trace-fields", "NoDot"},
        {"--seed", "-1"},
        {"--levels", "3"},         // only the bot plays levels
        {"--screen", "1280x720"},  // the panels are laid out for an upright phone
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args[0]);
        EXPECT_FALSE(app::parseOptions(args, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(AppTest, AScreenshotRunWithoutFramesStopsAfterTheFirstStageIsUp) {
    std::string error;
    auto o = app::parseOptions({"--screenshot", "x.png"}, error);
    ASSERT_TRUE(o) << error;
    // A screenshot without --frames gets a default frame count, an explicit --frames wins over it,
    // and with --autoplay the count stays at -1.
    EXPECT_EQ(o->frames, app::AppOptions::ScreenshotFrames);
    o = app::parseOptions({"--screenshot", "x.png", "--frames", "7"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->frames, 7);
    o = app::parseOptions({"--screenshot", "x.png", "--autoplay", "--levels", "2"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->frames, -1) << "the bot's levels end the run";

    const testsupport::TempDir dir;
    const std::string shot = (dir.path() / "shot.png").string();
    // No --frames is passed, so the program has to end by itself through the default count checked
    // above.
    const BinaryRun r = runQuiver("--screenshot " + shot + " --data-dir " + (dir.path() / "data").string());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(shot));
}

TEST(AppTest, ReplayFilesAreCheckedWithFileAndPath) {
    // The expected text is a fragment of the message: the file name, then the JSON path of the bad
    // value, so /events/0/x is the x of the first event. The numbers 1e300 and -1e39 are valid
    // JSON but lie outside the range of a float, about 3.4e38.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"{", "r.json: malformed JSON"},
        {R"({"events": 3})", "r.json: /events: expected an array"},
        {R"({"events": [{"frame": -1, "type": "down", "x": 1, "y": 1}]})", "r.json: /events/0/frame"},
        {R"({"events": [{"frame": 1, "type": "tap", "x": 1, "y": 1}]})", "r.json: /events/0/type"},
        {R"({"events": [{"frame": 1, "type": "up", "x": "a", "y": 1}]})", "r.json: /events/0/x"},
        {R"({"events": [{"frame": 1, "type": "down", "x": 1e300, "y": 1}]})", "r.json: /events/0/x"},
        {R"({"events": [{"frame": 1, "type": "down", "x": 1, "y": -1e39}]})", "r.json: /events/0/y"},
    };
    for (const auto& c : cases) {
        app::Replay r;
        const std::string e = r.parse(c.text, "r.json");
        EXPECT_NE(e.find(c.expected), std::string::npos) << e;
    }
    app::Replay ok;
    // An empty string means success. The events are listed out of frame order on purpose: the down
    // at frame 1 must still arrive before the up at frame 3.
    EXPECT_EQ(ok.parse(R"({"events": [{"frame": 3, "type": "up", "x": 1, "y": 2},
                                       {"frame": 1, "type": "down", "x": 1, "y": 2}]})",
                       "r.json"),
              "");
    Input in;
    // Feeding comes before beginFrame, so the event fed for a frame shows up as pressed or
    // released in that same frame.
    ok.feed(1, in);
    in.beginFrame();
    EXPECT_TRUE(in.pointerPressed());
    // Frame 2 has no event, so the pointer simply stays held.
    ok.feed(2, in);
    in.beginFrame();
    EXPECT_TRUE(in.pointerHeld());
    ok.feed(3, in);
    in.beginFrame();
    EXPECT_TRUE(in.pointerReleased());
    EXPECT_TRUE(ok.finished());
}

TEST(AppTest, BinaryFailsWithOneClearLineOnBadFlagsOrData) {
    const struct {
        const char* args;
        const char* expected;
    } cases[] = {
        {"--frames x", "--frames needs a whole number"},
        {"--headless --frames 1 --scene no_such_scene", "no_such_scene.json: cannot open"},
        {"--headless --frames 1 --scene ../etc/passwd", "refused path"},
        {"--headless --frames 1 --replay /nonexistent/r.json", "r.json: cannot open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const BinaryRun r = runQuiver(c.args);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        // Exactly one newline means a single complete line, with no second message after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// Shared data the game reads only when it first needs it (the layer matrix,
// animation controllers) is checked before the first scene, so a fault ends the
// run at once instead of leaving every layer colliding or a stage unwinnable.
TEST(AppTest, BrokenSharedDataEndsTheRunWithOneLineNamingFileAndPath) {
    // In the second physics case, /ignore/0/1 points at the second name of the first pair,
    // "Nowhere".
    const struct {
        const char* file;
        const char* text;
        const char* expected;
    } cases[] = {
        {"physics.json", "{", "physics.json: malformed JSON"},
        {"physics.json", R"({"ignore": [["Default", "Nowhere"]]})",
         "physics.json: /ignore/0/1: unknown layer"},
        {"anim/enemy.json", "{", "anim/enemy.json: malformed JSON"},
        {"layers.json", "{", "layers.json: malformed JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + std::string(" ") + c.text);
        testsupport::TempAssets assets({"layers.json", "physics.json"});
        // The only object has no components, so nothing in the scene asks for the enemy animation;
        // its error must come from the check made up front.
        assets.write("scenes/s.json", R"({"objects": [{"name": "A"}]})");
        // Written last, so the broken text is what the run reads even where the folder already
        // holds a file of that name.
        assets.write(c.file, c.text);
        const BinaryRun r = runQuiver("--headless --frames 1 --scene s --assets-dir " + assets.root() +
                                      " --data-dir " + assets.root() + "/data");
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}
