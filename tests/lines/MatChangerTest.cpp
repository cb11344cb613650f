/*
 * These tests check that a MatChanger gives a stage's ground, wall and side the looks that fit the
 * current stage number, and that the shared materials get their old values back when the scene
 * goes. The constructor writes small material files, and scene() writes and loads a stage whose
 * surfaces and changer refer to them. The looks are applied during that load, so StageId must be
 * set before scene() is called. Tests read the results from the material library and undo them by
 * loading an empty scene.
 */
#include <string>

#include "../targets/StageFixture.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "game/chara/MatChanger.h"
#include "game/core/GameParameter.h"

using engine::Color;
using engine::MaterialRef;

namespace lines_test {
namespace {

/// Stage scenes whose ground, wall and side objects name shared material
/// assets, and a MatChanger with three ground looks and two wall looks.
class MatChangerTest : public targets_test::StageFixture {
  protected:
    // The base materials differ from the looks in colour, texture, tiling or shader, so a value
    // that is not restored shows up. Each ground and wall look carries its index in the blue
    // channel as 0, 0.25 or 0.5, which look() turns back into a number.
    MatChangerTest() {
        material("Ground",
                 R"({"color": [0.1, 0.1, 0.9], "texture": "Checker", "mainTextureScale": [6, 16]})");
        material("Wall", R"({"color": [0.2, 0.2, 0.9], "texture": "Grid"})");
        material("Side", R"({"color": [0.3, 0.3, 0.9]})");
        for (int i = 0; i < 3; ++i)
            material("G" + std::to_string(i),
                     R"({"shader": "Unlit", "color": [1, 0, )" + std::to_string(i * 0.25) + "]}");
        for (int i = 0; i < 2; ++i)
            material("W" + std::to_string(i), R"({"color": [0, 1, )" + std::to_string(i * 0.25) + "]}");
        material("S", R"({"color": [0, 0, 1], "texture": "Stripes"})");
        // Loading this scene removes the stage, which is how the tests trigger the restoring of
        // the materials.
        assets.write("scenes/empty.json", R"({"objects": []})");
    }
    void material(const std::string& name, const std::string& json) {
        assets.write("materials/" + name + ".json", json);
    }

    /// A scene with the three surfaces (the wall's material given by `wallMaterial`)
    /// and a changer whose lists are `groundLooks` and `wallLooks`.
    void scene(const std::string& groundLooks, const std::string& wallLooks,
               const std::string& wallMaterial = "Wall") {
        // Each surface uses its name as its id as well, so that the changer's "@ground", "@wall"
        // and "@side" references find it. The otherGround surface shares the ground's material but
        // is not referenced by the changer.
        auto surface = [](const char* name, const std::string& mat) {
            return std::string(R"({"name": ")") + name + R"(", "id": ")" + name +
                   R"(", "components": [{"type": "MeshRenderer", "material": ")" + mat + R"("}]})";
        };
        assets.write("scenes/stage.json", R"({"objects": [)" + surface("ground", "Ground") + "," +
                                              surface("wall", wallMaterial) + "," + surface("side", "Side") +
                                              "," + surface("otherGround", "Ground") +
                                              R"(, {"name": "Changer", "components": [{"type": "MatChanger",
                 "grndObj": "@ground", "wallObj": "@wall", "sideObj": "@side",
                 "newMatG": "G0", "newMatW": "W0", "newMatS": "S",
                 "AryMatG": )" + groundLooks + R"(, "AryMatW": )" +
                                              wallLooks + "}]}]}");
        const std::string error = world.loadSceneNow("stage");
        ASSERT_EQ(error, "");
    }
    // Asks the library for the shared material by name, so a test sees the same values as the
    // renderers that draw with it.
    MaterialRef shared(const char* name) {
        std::string error;
        MaterialRef m = engine.service<engine::MaterialLibrary>().get(name, error);
        EXPECT_TRUE(m) << error;
        return m;
    }
    /// Which look a material shows: each look's blue channel is its index / 4.
    static int look(const MaterialRef& m) { return static_cast<int>(m->color.b * 4 + 0.5f); }
};

// A stage number with the list indexes expected for the ground and the wall.
struct PassCase {
    int stageId;
    int groundLook;
    int wallLook;
};

class MatChangerPassTest : public MatChangerTest, public testing::WithParamInterface<PassCase> {};

TEST_P(MatChangerPassTest, PicksTheLooksOfThePassThroughTheStageTable) {
    game::GameParameter::StageId = GetParam().stageId;
    scene(R"(["G0", "G1", "G2"])", R"(["W0", "W1"])");
    EXPECT_EQ(look(shared("Ground")), GetParam().groundLook);
    EXPECT_EQ(look(shared("Wall")), GetParam().wallLook);
    EXPECT_EQ(shared("Side")->texture, engine::TexturePattern::Stripes);
}

// The cases sit on the edges of passes of 18 stages: 17 is still pass 0, 18 and 35 are pass 1. The
// lists wrap around on their own lengths, so pass 2 (stage 36) gives ground 2 % 3 = 2 and wall 2 %
// 2 = 0, and pass 3 (stage 54) gives 0 and 1.
INSTANTIATE_TEST_SUITE_P(Levels, MatChangerPassTest,
                         testing::Values(PassCase{0, 0, 0}, PassCase{17, 0, 0}, PassCase{18, 1, 1},
                                         PassCase{35, 1, 1}, PassCase{36, 2, 0}, PassCase{54, 0, 1}),
                         [](const testing::TestParamInfo<PassCase>& p) {
                             return "StageId" + std::to_string(p.param.stageId);
                         });

TEST_F(MatChangerTest, AStageStartedDirectlyOrAnEmptyListKeepsTheEditorsLook) {
    // G0 is left out of the list on purpose. Look 0 can then only come from the changer's own
    // newMatG, not from a list entry.
    scene(R"(["G1", "G2"])", "[]");  // StageId -1
    EXPECT_EQ(look(shared("Ground")), 0);
    ASSERT_EQ(world.loadSceneNow("empty"), "");
    // Stage 40 would select a later look, but with empty lists there is nothing to pick from and
    // newMatG and newMatW stay in use.
    game::GameParameter::StageId = 40;
    scene("[]", "[]");
    EXPECT_EQ(look(shared("Ground")), 0);
    EXPECT_EQ(look(shared("Wall")), 0);
}

TEST_F(MatChangerTest, ChangeShowsOnEveryRendererOfTheMaterialAndIsUndoneWhenTheSceneGoes) {
    game::GameParameter::StageId = 18;
    scene(R"(["G0", "G1", "G2"])", R"(["W0", "W1"])");
    // Looks at a renderer the changer does not know, to show that the change is made to the shared
    // material itself. The pointer belongs to the stage scene, so it is used only before the empty
    // scene is loaded.
    const auto* other = world.find("otherGround")->getComponent<engine::MeshRenderer>();
    EXPECT_EQ(other->drawnMaterial().shader, engine::MaterialShader::Unlit);
    EXPECT_FLOAT_EQ(other->drawnMaterial().color.b, 0.25f);
    ASSERT_EQ(world.loadSceneNow("empty"), "");
    const MaterialRef ground = shared("Ground");
    EXPECT_EQ(ground->shader, engine::MaterialShader::Lit);
    EXPECT_FLOAT_EQ(ground->color.r, 0.1f);
    EXPECT_EQ(ground->texture, engine::TexturePattern::Checker);
    EXPECT_FLOAT_EQ(ground->mainTextureScale.y, 16);
    EXPECT_FLOAT_EQ(shared("Wall")->color.r, 0.2f);
    EXPECT_EQ(shared("Side")->texture, engine::TexturePattern::None);
    // The restored material must also keep its own name and not the name of the look it wore.
    EXPECT_EQ(ground->name, "Ground");
}

TEST_F(MatChangerTest, TwoSurfacesSharingOneMaterialAreRestoredToTheOriginal) {
    game::GameParameter::StageId = 0;
    // The ground's look changes the material first and the wall's look changes it again. Values
    // saved before the second change would already hold G0, so the restored result has to be the
    // state from before both changes: red 0.1 and Lit.
    scene(R"(["G0"])", R"(["W1"])", "Ground");      // the wall object draws with the ground's material
    EXPECT_FLOAT_EQ(shared("Ground")->color.g, 1);  // the wall's look was applied last
    ASSERT_EQ(world.loadSceneNow("empty"), "");
    EXPECT_FLOAT_EQ(shared("Ground")->color.r, 0.1f);
    EXPECT_EQ(shared("Ground")->shader, engine::MaterialShader::Lit);
    // The Wall material is not drawn by any surface here, so it must keep its values throughout.
    EXPECT_FLOAT_EQ(shared("Wall")->color.r, 0.2f);
}

}  // namespace
}  // namespace lines_test
