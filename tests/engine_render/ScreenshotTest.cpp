/*
 * Renders small scenes offscreen and judges the pixels that come back. A drawing test makes an
 * OffscreenScene, stops if it is not ok, adds a camera and objects, then calls render() for a
 * PixelBuffer and saves it as a PNG. The first two tests look for colours at positions computed
 * from the camera or the UI layout, while the showcase checks the renderer's draw call count
 * instead. The last test draws nothing and only builds the shaders in their ES dialect.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include "OffscreenScene.h"
#include "engine/render/GlDevice.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SceneEnvironment.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;
using rendertest::OffscreenScene;

namespace {

// Compares channels by ratio as well as level, so a shaded red still counts: (0.55, 0.06, 0.06)
// passes, while the ground's (0.55, 0.8, 0.45) fails because 0.55 is not above 1.6.
bool isRed(Color c) { return c.r > 0.5f && c.r > 2 * c.g && c.r > 2 * c.b; }
// Blue may tie with the other channels, so plain white passes too; the green ground fails on its
// blue of 0.45.
bool isSky(Color c) { return c.b > 0.6f && c.b >= c.r && c.b >= c.g; }
bool isInk(Color c) { return c.r < 0.3f && c.g < 0.3f && c.b < 0.3f; }

// Counts dark pixels in a half-open rectangle: x1 and y1 are excluded. The bounds are clamped to
// the image, so a rectangle reaching past an edge is fine and an empty one gives 0.
int inkPixels(const PixelBuffer& image, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, image.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, image.width); ++x) n += isInk(image.at(x, y));
    return n;
}

GameObject& addUiObject(World& world, Transform* parent, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
    GameObject& o = world.createObject("UI", parent);
    auto& rect = o.addComponent<RectTransform>();
    // Both anchors are the same point, so the rect hangs from one spot of its parent instead of
    // spanning a part of it.
    rect.anchorMin = rect.anchorMax = anchor;
    rect.pivot = pivot;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return o;
}

}  // namespace

TEST(ScreenshotTest, RedBoxShowsAtItsProjectedPixelWithSkyElsewhere) {
    OffscreenScene scene(360, 640);
    ASSERT_TRUE(scene.ok);
    Camera& cam = scene.addCamera(Vec3(2, 4.5f, -2), Vec3(0, 1, 8), 68);
    scene.addSun(Vec3(50, -30, 0));
    scene.addMesh(MeshKind::Plane, Vec3(0, 0, 10), Vec3(2), Color{0.55f, 0.8f, 0.45f, 1});
    // Named because the same point both places the box and is projected later to find the pixel to
    // test.
    const Vec3 boxAt(-1, 1, 9);
    scene.addMesh(MeshKind::Box, boxAt, Vec3(1.5f), Color{0.95f, 0.1f, 0.1f, 1});

    const PixelBuffer image = scene.render();
    scene.save(image, "screenshot_red_box.png");
    // The size is asserted before any pixel is read, since the positions below assume 360 x 640.
    ASSERT_EQ(image.width, 360);
    ASSERT_EQ(image.height, 640);
    const Vec3 p = cam.worldToScreenPoint(boxAt);
    const Color atBox = image.at(static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_TRUE(isRed(atBox)) << "at (" << p.x << ", " << p.y << "): " << atBox.r << " " << atBox.g << " "
                              << atBox.b;
    // Rows count upwards from the bottom, as screen points do, so row 630 of 640 is near the top
    // edge.
    const Color top = image.at(180, 630);
    EXPECT_TRUE(isSky(top)) << top.r << " " << top.g << " " << top.b;
    EXPECT_LT(scene.engine.service<Renderer>().stats().drawCalls, 20);
}

TEST(ScreenshotTest, TextLabelPutsInkInsideItsRectOnly) {
    OffscreenScene scene(360, 640);
    ASSERT_TRUE(scene.ok);
    scene.addCamera(Vec3(0, 2, -5), Vec3(0, 4, 10), 60);  // sky behind the label
    World& world = scene.engine.world();
    GameObject& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>();
    // Anchor and pivot are both the top left corner, so (20, -20) moves the label 20 units right
    // and 20 down from there.
    GameObject& label =
        addUiObject(world, &canvas.transform(), Vec2(0, 1), Vec2(0, 1), Vec2(20, -20), Vec2(400, 120));
    Text& text = label.addComponent<Text>();
    text.text = "Level 12";
    text.fontSize = 80;
    // Dark enough for isInk, which wants every channel below 0.3.
    text.color = Color{0.05f, 0.05f, 0.1f, 1};
    text.alignment = TextAlignment::MiddleLeft;

    const PixelBuffer image = scene.render();
    scene.save(image, "screenshot_text.png");
    // The canvas is 720 x 1280 units on a 360 x 640 screen: half a pixel per unit.
    Vec3 c[4];
    // Corner 0 is the lower left and corner 2 the upper right. The left edge is 20 / 2 = 10 and
    // the top edge 640 - 20 / 2 = 630.
    label.getComponent<RectTransform>()->screenCorners(c);
    EXPECT_NEAR(c[0].x, 10, 0.01);
    EXPECT_NEAR(c[2].y, 630, 0.01);
    const int inside = inkPixels(image, static_cast<int>(c[0].x), static_cast<int>(c[0].y),
                                 static_cast<int>(c[2].x), static_cast<int>(c[2].y));
    EXPECT_GT(inside, 300);
    // The strips below and to the right of the label must hold no ink. The gap of two pixels
    // allows for rounding and soft glyph edges.
    EXPECT_EQ(inkPixels(image, 0, 0, 360, static_cast<int>(c[0].y) - 2), 0);
    EXPECT_EQ(inkPixels(image, static_cast<int>(c[2].x) + 2, 0, 360, 640), 0);
}

// Every kind of drawing in one frame: it must stay well under 100 draw calls. The
// image is written for people to look at.
TEST(ScreenshotTest, ShowcaseOfEveryDrawingKindStaysWithinTheDrawCallBudget) {
    OffscreenScene scene(720, 1280);
    ASSERT_TRUE(scene.ok);
    World& world = scene.engine.world();
    scene.addCamera(Vec3(2, 4.5f, -2), Vec3(-0.5f, 0, 9), 68);
    scene.addSun(Vec3(45, 35, 0));
    auto& ground =
        scene.addMesh(MeshKind::Plane, Vec3(0, 0, 20), Vec3(1.2f, 1, 5), Color{0.56f, 0.82f, 0.42f, 1});
    ground.material().texture = TexturePattern::Checker;
    ground.material().textureColor = Color{0.50f, 0.76f, 0.38f, 1};
    ground.material().mainTextureScale = Vec2(6, 25);
    // Centred at 0.02 and 0.05 thick, the lane has its top at 0.045, just above the ground at 0,
    // so the two surfaces do not fight for the same depth. The ring further down lies at 0.06 to
    // clear the lane in turn.
    auto& lane =
        scene.addMesh(MeshKind::Box, Vec3(0, 0.02f, 20), Vec3(4, 0.05f, 50), Color{0.95f, 0.85f, 0.6f, 1});
    lane.material().texture = TexturePattern::Stripes;
    lane.material().textureColor = Color{0.9f, 0.78f, 0.52f, 1};
    lane.material().mainTextureScale = Vec2(1, 12);
    const MeshKind kinds[] = {MeshKind::Box, MeshKind::Sphere, MeshKind::Cylinder, MeshKind::Capsule,
                              MeshKind::Cone};
    const Color colors[] = {{0.95f, 0.3f, 0.3f, 1},
                            {0.3f, 0.6f, 0.95f, 1},
                            {1.0f, 0.8f, 0.2f, 1},
                            {0.6f, 0.4f, 0.9f, 1},
                            {1.0f, 0.5f, 0.2f, 1}};
    for (int i = 0; i < 5; ++i) {
        // Spaces the five shapes evenly about x = 0: -3, -1.5, 0, 1.5 and 3.
        const float x = -3.0f + i * 1.5f;
        scene.addMesh(
            kinds[i],
            Vec3(x, kinds[i] == MeshKind::Cylinder || kinds[i] == MeshKind::Capsule ? 1.0f : 0.5f, 7),
            Vec3(1), colors[i]);
    }
    scene.addMesh(MeshKind::Ring, Vec3(0.5f, 0.06f, 4), Vec3(1.2f), Color{1, 1, 1, 0.9f},
                  MaterialShader::UnlitTransparent);
    auto& glass = scene.addMesh(MeshKind::Box, Vec3(-1.5f, 1.2f, 12), Vec3(3, 2.4f, 0.2f),
                                Color{0.3f, 0.9f, 1, 0.45f}, MaterialShader::LitTransparent);
    GameObject& gateLabel = world.createObject("Label", &glass.transform());
    // Local units are scaled by the glass: -0.6 * 0.2 is 0.12 in front of its centre, 0.02 clear
    // of the face at 0.1.
    gateLabel.transform().setLocalPosition(Vec3(0, 0, -0.6f));
    // Undoes the parent's scale of 3 by 2.4, so the text keeps its proportions. Change it along
    // with the size of the glass.
    gateLabel.transform().setLocalScale(Vec3(1.0f / 3, 1.0f / 2.4f, 1));
    TextMesh& tm = gateLabel.addComponent<TextMesh>();
    tm.text = "x2";
    tm.size = 1.4f;
    tm.outlineWidth = 0.06f;

    GameObject& lineObj = world.createObject("Line");
    auto& line = lineObj.addComponent<LineRenderer>();
    line.material().shader = MaterialShader::UnlitTransparent;
    line.material().color = Color{1, 1, 1, 0.85f};
    line.setWidth(0.08f);
    // The count is set first, so that the loop can fill indices 0 to 19.
    line.setPositionCount(20);
    for (int i = 0; i < 20; ++i) {
        // Traces a throw in steps of 0.1 seconds, 4.9 being half of gravity. At t = 0.6 the height
        // is 0.5 + 3.6 - 1.764 = 2.336; from index 14 on the points lie below the ground's height
        // of 0.
        const float t = 0.1f * i;
        line.setPosition(i, Vec3(0.5f - t * 0.3f, 0.5f + 6 * t - 4.9f * t * t, 1 + 6 * t));
    }

    GameObject& fx = world.createObject("Confetti");
    fx.transform().setPosition(Vec3(-1, 3, 9));
    auto& ps = fx.addComponent<ParticleSystem>();
    ps.bursts = {{0, 80}};
    ps.startSpeed = Vec2(3, 6);
    // Lives of two to three seconds outlast the half second simulated below, so the confetti is
    // still there in the image.
    ps.startLifetime = Vec2(2, 3);
    ps.startSize = Vec2(0.15f, 0.25f);
    ps.gravityModifier = 0.3f;
    ps.particleShape = ParticleShape::Square;
    ps.angularVelocity = Vec2(-400, 400);
    ps.palette = {{1, 0.3f, 0.3f, 1}, {0.3f, 0.8f, 1, 1}, {1, 0.9f, 0.2f, 1}, {0.5f, 1, 0.4f, 1}};
    ps.play();
    GameObject& smoke = world.createObject("Smoke");
    smoke.transform().setPosition(Vec3(1.5f, 0.5f, 8));
    auto& sm = smoke.addComponent<ParticleSystem>();
    sm.bursts = {{0, 25}};
    sm.startSpeed = Vec2(0.5f, 1.5f);
    sm.startSize = Vec2(0.6f, 1.0f);
    sm.sizeOverLife = Vec2(0.6f, 1.6f);
    sm.endColor = Color{1, 1, 1, 0};
    sm.startColor = Color{0.95f, 0.95f, 0.95f, 0.8f};
    sm.spreadAngle = 60;

    GameObject& arrow = world.createObject("Arrow");
    arrow.transform().setPosition(Vec3(2, 2, 3));
    auto& trail = arrow.addComponent<TrailRenderer>();
    // Longer than the half second of movement below, so the trail's start has not expired when the
    // image is taken.
    trail.time = 2;
    trail.startWidth = 0.15f;

    GameObject& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& coin =
        addUiObject(world, &canvas.transform(), Vec2(0, 1), Vec2(0.5f), Vec2(70, -90), Vec2(80, 80));
    coin.addComponent<Image>().shape = ImageShape::Coin;
    // Pivoted at its left middle and level with the coin. The coin ends at 70 + 40 = 110, which
    // leaves 15 units before the number at 125.
    GameObject& coins =
        addUiObject(world, &canvas.transform(), Vec2(0, 1), Vec2(0, 0.5f), Vec2(125, -90), Vec2(300, 80));
    Text& coinText = coins.addComponent<Text>();
    coinText.text = "1250";
    coinText.fontSize = 56;
    coinText.alignment = TextAlignment::MiddleLeft;
    coinText.outlineWidth = 0.07f;
    GameObject& panel =
        addUiObject(world, &canvas.transform(), Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0, 60), Vec2(560, 150));
    Image& panelImage = panel.addComponent<Image>();
    panelImage.shape = ImageShape::Rounded;
    panelImage.cornerRadius = 40;
    panelImage.color = Color{1, 0.55f, 0.15f, 1};
    GameObject& caption =
        addUiObject(world, &panel.transform(), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(560, 150));
    Text& captionText = caption.addComponent<Text>();
    captionText.text = "TAP TO START";
    captionText.fontSize = 60;
    const ImageShape icons[] = {ImageShape::Clock, ImageShape::Lock, ImageShape::Finger, ImageShape::Star,
                                ImageShape::Circle};
    for (int i = 0; i < 5; ++i) {
        // Lays the icons out leftwards from the top right corner: centres at -60, -160 and so on
        // to -460, each 80 wide with 20 between them.
        GameObject& icon = addUiObject(world, &canvas.transform(), Vec2(1, 1), Vec2(0.5f),
                                       Vec2(-60 - 100.0f * i, -190), Vec2(80, 80));
        icon.addComponent<Image>().shape = icons[i];
    }

    // The trail and the particles need elapsed time, so the arrow is moved before each of 30
    // frames of 1/60 second. A single jump would leave no curve of points behind it; here it goes
    // from (2, 2, 3) to (-0.9, 3.45, 11.7).
    for (int i = 0; i < 30; ++i) {
        arrow.transform().setPosition(Vec3(2 - 0.1f * i, 2 + 0.05f * i, 3 + 0.3f * i));
        scene.engine.frame(1.0f / 60.0f);
    }
    const PixelBuffer image = scene.render(1);
    scene.save(image, "screenshot_showcase.png");
    // Read after render(), so the numbers belong to the frame in the image.
    const RenderStats& stats = scene.engine.service<Renderer>().stats();
    EXPECT_TRUE(stats.drewFrame);
    EXPECT_LT(stats.drawCalls, 40);
    std::printf("draw calls %d, mesh instances %d, sprite quads %d\n", stats.drawCalls, stats.meshInstances,
                stats.spriteQuads);
}

// The browser build compiles the same shader sources as GLSL ES 3.00. Mesa's
// desktop contexts accept ES 3.00 shaders too, so both dialects are checked here.
TEST(ScreenshotTest, ShadersCompileAsGlslEsToo) {
    OffscreenScene scene(64, 64);
    ASSERT_TRUE(scene.ok);
    const Window& window = *scene.engine.findService<Window>();
    // The query asks the current GL context, so the scene has to exist first. A driver without the
    // extension skips the test instead of failing it.
    if (!epoxy_has_gl_extension("GL_ARB_ES3_compatibility"))
        GTEST_SKIP() << "no ES 3.0 shaders on this driver";
    std::string error;
    // The first argument selects the ES dialect. A null result means failure, and the text left in
    // error is then printed.
    EXPECT_NE(GlDevice::create(true, window.contextToken(), error), nullptr) << error;
}
