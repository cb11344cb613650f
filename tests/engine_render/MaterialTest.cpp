/*
 * Checks how materials are read from JSON files, shared between renderers and copied. The fixture
 * writes good and faulty material files to a temporary assets folder before the engine starts on
 * it. Tests then either load a small scene whose renderers name those materials, or ask the
 * material library directly. Errors come back as text, and an empty text means the scene loaded.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/TempAssets.h"

using namespace engine;

namespace {

class MaterialTest : public testing::Test {
  protected:
    // config() writes into assets while the engine member is being initialised. That works only
    // because assets is declared before engine; swapping the two would use a folder that is not
    // built yet.
    MaterialTest() : engine(config()) {}
    EngineConfig config() {
        assets.write("materials/Ground.json",
                     R"({"shader": "Lit", "color": [0.2, 0.6, 0.3], "texture": "Checker",
                         "mainTextureScale": [4, 8], "mainTextureOffset": [0.5, 0]})");
        assets.write("materials/Glow.json", R"({"shader": "Additive", "color": "#ff8000", "emission": 1})");
        assets.write("materials/Typo.json", R"({"colour": [1, 0, 0]})");
        assets.write("materials/BadShader.json", R"({"shader": "Shiny"})");
        EngineConfig c;
        c.assetsDir = assets.root();
        return c;
    }
    std::string loadScene(const std::string& json) {
        // Each call overwrites the same scene file, so a test can load one scene after another.
        assets.write("scenes/s.json", json);
        return engine.world().loadSceneNow("s");
    }
    testsupport::TempAssets assets;
    Engine engine;
};

}  // namespace

TEST_F(MaterialTest, RenderersNamingOneMaterialShareItUntilOneTakesItsOwnCopy) {
    ASSERT_EQ(loadScene(R"({"objects": [
        {"name": "A", "components": [{"type": "MeshRenderer", "mesh": "Plane", "material": "Ground"}]},
        {"name": "B", "components": [{"type": "MeshRenderer", "material": "Ground"}]}]})"),
              "");
    auto* a = engine.world().find("A")->getComponent<MeshRenderer>();
    auto* b = engine.world().find("B")->getComponent<MeshRenderer>();
    EXPECT_EQ(a->mesh, MeshKind::Plane);
    // Compares the pointers, not the contents: both renderers must hold the same material object.
    ASSERT_EQ(a->sharedMaterial(), b->sharedMaterial());
    EXPECT_EQ(a->sharedMaterial()->mainTextureScale, Vec2(4, 8));
    EXPECT_EQ(a->sharedMaterial()->texture, TexturePattern::Checker);

    a->sharedMaterial()->color = Color{1, 0, 0, 1};  // a change to the shared material shows on both
    EXPECT_EQ(b->drawnMaterial().color, (Color{1, 0, 0, 1}));

    Material& own = a->material();  // a's own copy: b no longer follows a
    // Only the copy scrolls: its offset goes from 0 to -0.6 in Y, while B still draws with the
    // file's (0.5, 0).
    own.mainTextureOffset.y -= 0.6f;
    EXPECT_TRUE(a->hasOwnMaterial());
    EXPECT_EQ(a->drawnMaterial().mainTextureOffset, Vec2(0.5f, -0.6f));
    EXPECT_EQ(b->drawnMaterial().mainTextureOffset, Vec2(0.5f, 0));
    // A second call returns the same copy, so it is fine to call material() every frame without
    // losing earlier changes.
    EXPECT_EQ(&a->material(), &own);  // made once

    // Assigning a shared material drops the renderer's own copy, and with it the changes made
    // there.
    a->setSharedMaterial(b->sharedMaterial());
    EXPECT_FALSE(a->hasOwnMaterial());
}

TEST_F(MaterialTest, CopyingPropertiesTakesEverySettingAndTheShaderButKeepsTheName) {
    std::string error;
    MaterialLibrary& lib = engine.service<MaterialLibrary>();
    const MaterialRef ground = lib.get("Ground", error);
    const MaterialRef glow = lib.get("Glow", error);
    ASSERT_TRUE(ground && glow) << error;
    // A copy by value, taken before the material is overwritten, so that the way back can be
    // checked.
    const Material before = *ground;
    ground->copyPropertiesFrom(*glow);
    EXPECT_EQ(ground->name, "Ground");
    EXPECT_EQ(ground->shader, MaterialShader::Additive);
    EXPECT_EQ(ground->color, glow->color);
    // Glow's file names neither a texture nor a scale. Its defaults must still replace Ground's
    // Checker and (4, 8), or parts of the old look would remain.
    EXPECT_EQ(ground->texture, TexturePattern::None);
    EXPECT_EQ(ground->mainTextureScale, Vec2(1, 1));
    EXPECT_EQ(ground->emission, 1);
    ground->copyPropertiesFrom(before);  // and back, exactly
    // Comparing the written form covers the settings that write() puts out without listing them
    // here.
    EXPECT_EQ(ground->write(), before.write());
}

TEST_F(MaterialTest, BadMaterialDataIsReportedWithTheFileAndTheField) {
    std::string error;
    MaterialLibrary& lib = engine.service<MaterialLibrary>();
    // An unknown key is an error and not skipped, so a misspelt setting cannot go unnoticed. The
    // message names both the file and the key.
    EXPECT_EQ(lib.get("Typo", error), nullptr);
    EXPECT_NE(error.find("Typo.json"), std::string::npos) << error;
    EXPECT_NE(error.find("colour"), std::string::npos) << error;
    EXPECT_EQ(lib.get("BadShader", error), nullptr);
    EXPECT_NE(error.find("/shader"), std::string::npos) << error;
    // A name that climbs out of the folder gives null as well.
    EXPECT_EQ(lib.get("../layers", error), nullptr);

    const std::string sceneError = loadScene(
        R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "material": "Missing"}]}]})");
    // The scene error must lead from the scene file over the field to the name that was not found.
    EXPECT_NE(sceneError.find("s.json"), std::string::npos) << sceneError;
    EXPECT_NE(sceneError.find("material"), std::string::npos) << sceneError;
    EXPECT_NE(sceneError.find("Missing"), std::string::npos) << sceneError;
}

TEST_F(MaterialTest, InlineMaterialsAndTheDefaultNeedNoAsset) {
    ASSERT_EQ(loadScene(R"({"objects": [
        {"name": "A", "components": [{"type": "MeshRenderer", "material": {"shader": "Unlit", "color": [0, 0, 1]}}]},
        {"name": "B", "components": [{"type": "MeshRenderer"}]}]})"),
              "");
    const auto* a = engine.world().find("A")->getComponent<MeshRenderer>();
    const auto* b = engine.world().find("B")->getComponent<MeshRenderer>();
    EXPECT_EQ(a->drawnMaterial().shader, MaterialShader::Unlit);
    EXPECT_FALSE(a->drawnMaterial().isLit());
    // A renderer that names no material shares the library's one default instance, so a change to
    // it would show on every renderer using it.
    EXPECT_EQ(b->sharedMaterial(), engine.service<MaterialLibrary>().defaultMaterial());
}
