// The layer matrix file: defaults, ignore pairs, "only" lists and clear errors for bad data.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempAssets.h"

namespace {

// Loads the project's layer table before each test, so the names used below are looked up in real
// data. An empty string from load means success; if it fails, the ASSERT in SetUp keeps the test
// body from running. The matrix starts out with its defaults.
class LayerMatrixTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(names.load(std::string(QUIVER_ASSETS_DIR) + "/layers.json"), ""); }
    int at(const char* n) const { return names.layerIndex(n); }
    engine::Layers names;
    engine::LayerMatrix matrix;
};

TEST_F(LayerMatrixTest, EverythingCollidesByDefault) {
    // A layer's mask has one bit for each of the 32 layers, set where the two collide, so the
    // default has them all set.
    for (int a = 0; a < engine::Layers::kCount; ++a) EXPECT_EQ(matrix.mask(a), 0xffffffffu);
}

TEST_F(LayerMatrixTest, IgnoreAndOnlyAreSymmetric) {
    const auto j = engine::Json::parse(R"({"ignore": [["Arrow", "Arrow"], ["Npc", "Player"]],
                                           "only": {"GrndOnly": ["Default", "Ground"]}})");
    EXPECT_EQ(matrix.load(j, names, "physics.json"), "");
    EXPECT_FALSE(matrix.collides(at("Arrow"), at("Arrow")));
    // The data gives this pair as Npc, Player and the check asks the other way round, so the entry
    // must have been stored for both layers.
    EXPECT_FALSE(matrix.collides(at("Player"), at("Npc")));
    EXPECT_TRUE(matrix.collides(at("Arrow"), at("Target")));
    EXPECT_TRUE(matrix.collides(at("Ground"), at("GrndOnly")));
    EXPECT_FALSE(matrix.collides(at("Npc"), at("GrndOnly")));
    // An "only" list holds for the layer itself too: GrndOnly is not in its own list, so it
    // doesn't collide with itself.
    EXPECT_FALSE(matrix.collides(at("GrndOnly"), at("GrndOnly")));
    EXPECT_EQ(matrix.mask(at("GrndOnly")), (1u << at("Default")) | (1u << at("Ground")));
}

// The message leaves out the file name, which the test puts in front. The JSON must contain the
// pair Arrow, Arrow, because the test checks that this entry was applied despite the error.
struct BadCase {
    const char* json;
    const char* message;
};

class LayerMatrixErrorTest : public LayerMatrixTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(LayerMatrixErrorTest, BadDataNamesFileAndFieldAndKeepsTheRest) {
    const auto j = engine::Json::parse(GetParam().json);
    EXPECT_EQ(matrix.load(j, names, "assets/physics.json"),
              std::string("assets/physics.json: ") + GetParam().message);
    EXPECT_FALSE(matrix.collides(at("Arrow"), at("Arrow")));  // the good entry still applies
}

// Positions in the messages count from 0, so "/ignore/1/0" is the first name of the second pair.
// The test names are made from the messages, which therefore have to differ from one another.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayerMatrixErrorTest,
    ::testing::Values(
        BadCase{R"({"ignore": [["Arrow", "Arrow"], ["Arow", "Target"]]})",
                "/ignore/1/0: unknown layer \"Arow\""},
        BadCase{R"({"ignore": [["Arrow", "Arrow"], ["Target"]]})",
                "/ignore/1: expected a pair of layer names"},
        BadCase{R"({"ignore": [["Arrow", "Arrow"]], "only": {"Npc": "Ground"}})",
                "/only/Npc: expected an array of layer names"},
        BadCase{R"({"ignore": [["Arrow", "Arrow"]], "ignored": []})", "/ignored: unknown field"},
        BadCase{R"({"ignore": [["Arrow", "Arrow"], [3, "Target"]]})", "/ignore/1/0: expected a layer name"}),
    [](const auto& tested) { return testsupport::caseName(tested.param.message); });

}  // namespace

// ---------------------------------------------------------------- through the service

namespace {

/// An assets folder with the real layer table and a physics file of the test's choosing.
class PhysicsFileTest : public ::testing::Test {
  protected:
    /// Starts an engine on the folder and returns the warnings and errors it logged.
    std::vector<std::string> start(const char* physicsJson) {
        // A null pointer means that no file is written, which is how a test asks for a missing
        // one.
        if (physicsJson) assets.write("physics.json", physicsJson);
        engine::EngineConfig config;
        config.assetsDir = assets.root();
        engine.reset();  // one engine at a time
        engine = std::make_unique<engine::Engine>(config);
        std::vector<std::string> lines;
        // The sink is set before the service is first asked for, since that request is what loads
        // physics.json and logs its problems. Info lines are dropped, so tests can count the
        // complaints exactly.
        engine->log().setSink([&lines](engine::LogLevel level, std::string_view line) {
            if (level != engine::LogLevel::Info) lines.emplace_back(line);
        });
        engine->service<engine::PhysicsWorld>();
        // The sink refers to the local list, so it must be taken off before the function returns;
        // a later log line would otherwise write to a list that no longer exists.
        engine->log().setSink({});
        return lines;
    }
    // Needs a running engine, so start() has to come first.
    int at(const char* n) const { return engine->world().layers().layerIndex(n); }

    // Declared first so that the engine stops before its folder goes.
    testsupport::TempAssets assets;
    std::unique_ptr<engine::Engine> engine;
};

TEST_F(PhysicsFileTest, BadEntryIsReportedWithFileAndFieldAndTheRestApplies) {
    const auto lines = start(R"({"ignore": [["Arrow", "Arrow"], ["Arrow", "Nowhere"]]})");
    ASSERT_EQ(lines.size(), 1u);
    // The log line is searched rather than compared whole, so text around the message doesn't
    // matter. "/ignore/1/1" is the second name of the second pair.
    EXPECT_NE(lines[0].find("physics.json: /ignore/1/1: unknown layer \"Nowhere\""), std::string::npos)
        << lines[0];
    const auto& m = engine->service<engine::PhysicsWorld>().layerMatrix();
    EXPECT_FALSE(m.collides(at("Arrow"), at("Arrow")));
}

TEST_F(PhysicsFileTest, MissingOrBrokenFileIsReportedAndEverythingCollides) {
    // The first round has no file and the second has JSON cut off in the middle. The cast gives
    // both list items the same type, which the loop needs to deduce one.
    for (const char* text : {static_cast<const char*>(nullptr), "{\"ignore\": [[\"Arrow\""}) {
        std::filesystem::remove(std::filesystem::path(assets.root()) / "physics.json");
        const auto lines = start(text);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("physics.json"), std::string::npos) << lines[0];
        // Arrow against Arrow is the telling pair: it collides by default, so this shows the
        // matrix fell back to its defaults.
        EXPECT_TRUE(engine->service<engine::PhysicsWorld>().layerMatrix().collides(at("Arrow"), at("Arrow")));
    }
}

}  // namespace
