// The layer matrix file: defaults, ignore pairs, "only" lists and clear errors for bad data.

#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "engine/physics/LayerMatrix.h"

namespace {

class LayerMatrixTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(names.load(std::string(QUIVER_ASSETS_DIR) + "/layers.json"), ""); }
    int at(const char* n) const { return names.layerIndex(n); }
    engine::Layers names;
    engine::LayerMatrix matrix;
};

TEST_F(LayerMatrixTest, EverythingCollidesByDefault) {
    for (int a = 0; a < engine::Layers::kCount; ++a) EXPECT_EQ(matrix.mask(a), 0xffffffffu);
}

TEST_F(LayerMatrixTest, IgnoreAndOnlyAreSymmetric) {
    const auto j = engine::Json::parse(R"({"ignore": [["Arrow", "Arrow"], ["Npc", "Player"]],
                                           "only": {"GrndOnly": ["Default", "Ground"]}})");
    EXPECT_EQ(matrix.load(j, names, "physics.json"), "");
    EXPECT_FALSE(matrix.collides(at("Arrow"), at("Arrow")));
    EXPECT_FALSE(matrix.collides(at("Player"), at("Npc")));
    EXPECT_TRUE(matrix.collides(at("Arrow"), at("Target")));
    EXPECT_TRUE(matrix.collides(at("Ground"), at("GrndOnly")));
    EXPECT_FALSE(matrix.collides(at("Npc"), at("GrndOnly")));
    EXPECT_FALSE(matrix.collides(at("GrndOnly"), at("GrndOnly")));
    EXPECT_EQ(matrix.mask(at("GrndOnly")), (1u << at("Default")) | (1u << at("Ground")));
}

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
        BadCase{R"({"ignore": [["Arrow", "Arrow"], [3, "Target"]]})", "/ignore/1/0: expected a layer name"}));

}  // namespace
