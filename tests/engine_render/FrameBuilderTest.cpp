#include "engine/render/FrameBuilder.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Projection.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

/// A camera at the origin looking along +Z (60 degrees, 720 x 1280) and meshes placed in front of,
/// beside or behind it; the sun shines straight down on a 60-unit square around the camera.
class FrameBuilderTest : public testing::Test {
  protected:
    FrameBuilderTest() {
        GameObject& cam = world.createObject("Main Camera");
        cam.setTag("MainCamera");
        camera = &cam.addComponent<Camera>();
        view.eye = Vec3(0);
        view.viewProj = camera->projectionMatrix() * camera->viewMatrix();
        view.pixelsPerUnit = camera->pixelHeight() / (2 * std::tan(glm::radians(camera->fieldOfView) / 2));
        view.shadows = true;
        const Mat4 down = projection::view(Vec3(0, 50, 0), fromEuler(Vec3(90, 0, 0)));
        view.lightViewProj = glm::orthoRH_NO(-30.0f, 30.0f, -30.0f, 30.0f, 0.0f, 100.0f) * down;
        view.shadowTexelWorld = 60.0f / 1024;
    }
    MeshRenderer& add(MeshKind kind, Vec3 at, float scale = 1) {
        GameObject& o = world.createObject("Mesh");
        o.transform().setPosition(at);
        o.transform().setLocalScale(Vec3(scale));
        auto& m = o.addComponent<MeshRenderer>();
        m.mesh = kind;
        return m;
    }
    const std::vector<MeshRenderer*>& meshes() { return engine.service<Renderer>().meshes(); }
    static int count(const std::vector<InstanceRun>& runs, MeshDetail detail) {
        int n = 0;
        for (const InstanceRun& r : runs) n += r.detail == detail ? r.count : 0;
        return n;
    }

    Engine engine;
    World& world = engine.world();
    Camera* camera = nullptr;
    MeshView view;
    FrameBuilder frame;
};

}  // namespace

TEST_F(FrameBuilderTest, MeshesOutsideAViewAreLeftOutOfItsPassOnly) {
    add(MeshKind::Box, Vec3(0, 0, 20));    // seen, and under the sun's square
    add(MeshKind::Box, Vec3(0, 0, -20));   // behind the camera, still under the sun's square
    add(MeshKind::Box, Vec3(0, 0, 80));    // seen far ahead, beyond the sun's square
    add(MeshKind::Box, Vec3(0, 0, 0.2f));  // around the eye: partly in view
    MeshRenderer& hidden = add(MeshKind::Box, Vec3(200, 0, 20));  // far beside: in neither
    frame.buildMeshes(meshes(), view);
    EXPECT_EQ(frame.opaque.size(), 3u);
    EXPECT_EQ(frame.casters.size(), 3u);
    hidden.castShadows = false;
    add(MeshKind::Box, Vec3(0, 0, 25)).castShadows = false;
    frame.buildMeshes(meshes(), view);
    EXPECT_EQ(frame.opaque.size(), 4u);
    EXPECT_EQ(frame.casters.size(), 3u);
    view.shadows = false;
    frame.buildMeshes(meshes(), view);
    EXPECT_TRUE(frame.casters.empty());
}

TEST_F(FrameBuilderTest, RoundMeshesFewPixelsAcrossTakeACoarserCut) {
    add(MeshKind::Sphere, Vec3(0, 0, 5), 2);        // hundreds of pixels across
    add(MeshKind::Sphere, Vec3(1, 0, 60), 0.3f);    // about five
    add(MeshKind::Sphere, Vec3(-1, 0, 6), 0.4f);    // about seventy
    add(MeshKind::Sphere, Vec3(2, 0, 8), 0.3f);     // about forty
    add(MeshKind::Sphere, Vec3(-1, 0, 15), 0.05f);  // about four
    frame.buildMeshes(meshes(), view);
    EXPECT_EQ(count(frame.opaqueRuns, MeshDetail::Full), 2);
    EXPECT_EQ(count(frame.opaqueRuns, MeshDetail::Medium), 1);
    EXPECT_EQ(count(frame.opaqueRuns, MeshDetail::Coarse), 2);
    // In the shadow map (0.06 units a texel) only the two-unit sphere is over 32 texels across (34);
    // the one 60 units ahead is beyond it.
    EXPECT_EQ(count(frame.casterRuns, MeshDetail::Full), 0);
    EXPECT_EQ(count(frame.casterRuns, MeshDetail::Medium), 1);
    EXPECT_EQ(count(frame.casterRuns, MeshDetail::Coarse), 3);
}

TEST_F(FrameBuilderTest, OpaqueMeshesOfOneKindGoNearToFarInOneRun) {
    for (const float z : {30.0f, 10.0f, 20.0f, 5.0f}) add(MeshKind::Box, Vec3(0, 0, z));
    frame.buildMeshes(meshes(), view);
    ASSERT_EQ(frame.opaqueRuns.size(), 1u);
    ASSERT_EQ(frame.opaque.size(), 4u);
    for (size_t i = 1; i < frame.opaque.size(); ++i)
        EXPECT_LT(frame.opaque[i - 1].model[3].z, frame.opaque[i].model[3].z);
}

// Drawn a few hundredths of a pixel wide, a far line would fall between the pixels and break into
// dots; it is drawn a pixel wide and as much fainter.
TEST_F(FrameBuilderTest, LinesThinnerThanAPixelAreWidenedToOneAndMadeFainter) {
    GameObject& o = world.createObject("Line");
    auto& line = o.addComponent<LineRenderer>();
    line.setPositionCount(2);
    line.setPosition(0, Vec3(-1, 0, 50));
    line.setPosition(1, Vec3(1, 0, 50));
    line.setWidth(0.01f);  // 0.2 pixels at 50 units
    frame.buildSprites({&line}, {}, {}, {}, view.eye, Vec3(1, 0, 0), Vec3(0, 1, 0), view.pixelsPerUnit);
    ASSERT_EQ(frame.alphaSprites.quadCount(), 1);
    const std::vector<SpriteVertex>& v = frame.alphaSprites.vertices();
    const float widthPixels = glm::length(v[3].position - v[0].position) * view.pixelsPerUnit / 50;
    EXPECT_NEAR(widthPixels, 1.0f, 0.05f);
    const int alpha = static_cast<int>(v[0].color >> 24);
    EXPECT_NEAR(alpha, 255 * 0.2, 8);

    line.setWidth(0.5f);  // ten pixels: as it is
    frame.buildSprites({&line}, {}, {}, {}, view.eye, Vec3(1, 0, 0), Vec3(0, 1, 0), view.pixelsPerUnit);
    EXPECT_NEAR(
        glm::length(frame.alphaSprites.vertices()[3].position - frame.alphaSprites.vertices()[0].position),
        0.5f, 1e-3f);
    EXPECT_EQ(frame.alphaSprites.vertices()[0].color >> 24, 255u);
}
