/*
 * Checks where layout puts rectangles on the screen, how group opacity reaches the drawn quads,
 * and how a scrolling grid clips, drags and stops. Tests set anchors, pivots and sizes through the
 * fixture, run a frame to lay them out, then compare screen corners or transform positions with
 * values worked out by hand. Screen y grows upwards, so offsets from a top anchor are negative.
 */
#include "UiFixture.h"
#include "engine/render/SpriteBatch.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

class LayoutTest : public uitest::UiFixture {
  protected:
    // The object must have a RectTransform. The tests rely on this corner order: 0 lies on the
    // bottom edge, 1 on the right edge, and 3 is the top left.
    Vec3 corner(GameObject& o, int i) {
        Vec3 c[4];
        o.getComponent<RectTransform>()->screenCorners(c);
        return c[i];
    }
};

}  // namespace

TEST_F(LayoutTest, TopLeftLabelStaysAtTheTopLeftOnATallScreen) {
    struct Case {
        int w, h;
        float scale;
    };
    // The scale follows the width alone: 1080 / 720 = 1.5, although 2340 / 1280 is about 1.83. The
    // 720 x 1560 case keeps scale 1 on a taller screen.
    const Case cases[] = {{720, 1280, 1.0f}, {1080, 2340, 1.5f}, {720, 1560, 1.0f}, {360, 640, 0.5f}};
    for (const Case& c : cases) {
        // Builds a fresh engine for each size, so references from the previous case are no longer
        // valid.
        reset(c.w, c.h);
        GameObject& label =
            add("TextCoin", Vec2(0, 1), Vec2(0, 1), Vec2(20, -30), Vec2(200, 50), nullptr, Vec2(0, 1));
        GameObject& bar =
            add("Bottom", Vec2(0, 0), Vec2(1, 0), Vec2(0, 0), Vec2(0, 100), nullptr, Vec2(0.5f, 0));
        frame();
        const Vec3 topLeft = corner(label, 3);
        EXPECT_NEAR(topLeft.x, 20 * c.scale, 1e-3f) << c.w << "x" << c.h;
        // On 1080 x 2340 this expects 2340 - 30 * 1.5 = 2295.
        EXPECT_NEAR(topLeft.y, c.h - 30 * c.scale, 1e-3f) << c.w << "x" << c.h;
        EXPECT_NEAR(corner(label, 1).x - topLeft.x, 200 * c.scale, 1e-3f);
        EXPECT_NEAR(corner(bar, 0).y, 0, 1e-3f);
        EXPECT_NEAR(corner(bar, 1).x, static_cast<float>(c.w), 1e-3f);  // stretched across
    }
}

TEST_F(LayoutTest, MovingTheTransformDirectlyBecomesTheAnchoredPosition) {
    GameObject& icon = add("Coin", Vec2(0, 1), Vec2(0, 1), Vec2(70, -90), Vec2(60, 60));
    frame();
    // The anchor is the top left corner (0, 1280), so (70, -90) puts the centre at (70, 1190).
    EXPECT_EQ(icon.transform().position(), Vec3(70, 1190, 0));
    icon.transform().setPosition(Vec3(300, 500, 0));  // screen pixels
    frame();
    EXPECT_TRUE(nearlyEqual(icon.transform().position(), Vec3(300, 500, 0), 1e-3f));
    EXPECT_NEAR(icon.getComponent<RectTransform>()->anchoredPosition.x, 300, 1e-3f);
    // Layout has turned the screen position back into an offset from the top anchor: 500 - 1280 =
    // -780. Without this the next layout would return the icon to its old place.
    EXPECT_NEAR(icon.getComponent<RectTransform>()->anchoredPosition.y, 500 - 1280, 1e-3f);
    icon.getComponent<RectTransform>()->setAnchoredPosition(Vec2(10, -10));
    // No frame is needed here: setAnchoredPosition moves the transform at once.
    EXPECT_TRUE(nearlyEqual(icon.transform().position(), Vec3(10, 1270, 0), 1e-3f));
}

TEST_F(LayoutTest, AnElementPlacedBeforeItsFirstLayoutStaysWhereItWasPut) {
    frame();
    GameObject& icon = add("CoinEff", Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(60, 60));
    // If layout applied the anchored position (0, 0) instead, the icon would jump to the canvas
    // centre at (360, 640).
    icon.transform().setPosition(Vec3(70, 190, 0));  // as a pooled effect does right after it is taken
    frame();
    EXPECT_TRUE(nearlyEqual(icon.transform().position(), Vec3(70, 190, 0), 1e-3f));
}

TEST_F(LayoutTest, CanvasGroupsMultiplyOpacityDownTheTree) {
    GameObject& panel = add("Panel", Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(400));
    panel.addComponent<Image>();
    panel.addComponent<CanvasGroup>().alpha = 0.5f;
    GameObject& inner = add("Inner", Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(100), &panel);
    inner.addComponent<Image>().color = Color{1, 0, 0, 1};
    inner.addComponent<CanvasGroup>().alpha = 0.5f;
    frame();
    SpriteBatch batch;
    ui().buildOverlay(batch, 720, 1280);
    ASSERT_EQ(batch.quadCount(), 2);
    const auto alphaOf = [&](int quad) {
        // Each quad has four vertices, so quad * 4 is its first one, and alpha is the top byte of
        // the packed colour.
        return (batch.vertices()[static_cast<size_t>(quad) * 4].color >> 24) & 0xff;
    };
    // 0.5 * 255 = 127.5 rounds to 128; the child has 0.5 * 0.5 * 255 = 63.75, which rounds to 64.
    EXPECT_EQ(alphaOf(0), 128u);  // the panel first, at half opacity
    EXPECT_EQ(alphaOf(1), 64u);   // its child on top, at a quarter
    // Zero multiplies down to the child too, so the second build adds no quads to the batch;
    // drawing them transparent would make the count 4.
    panel.getComponent<CanvasGroup>()->alpha = 0;
    ui().buildOverlay(batch, 720, 1280);
    EXPECT_EQ(batch.quadCount(), 2);  // still built: nothing from the earlier call was cleared
}

TEST_F(LayoutTest, ScrollViewGridHoldsEveryButtonAndScrollsWithinItsEnds) {
    GameObject& view = add("Scroll", Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(600, 800));
    view.addComponent<Image>().color = Color{1, 1, 1, 0.2f};
    // Anchored and pivoted at the top edge with no height of its own: the grid sets the height,
    // and the content grows downwards from the top of the view.
    GameObject& content = add("Content", Vec2(0, 1), Vec2(1, 1), Vec2(0), Vec2(0, 0), &view, Vec2(0.5f, 1));
    auto& grid = content.addComponent<GridLayoutGroup>();
    grid.cellSize = Vec2(120, 120);
    grid.spacing = Vec2(20, 20);
    grid.columns = 4;
    grid.paddingTop = 20;
    auto& scroll = view.addComponent<ScrollRect>();
    scroll.content = Ref<RectTransform>(content.getComponent<RectTransform>());
    int clicked = -1;
    for (int i = 0; i < 72; ++i) {
        Image& cell = addImage("Stage", Vec2(0), 100, &content);
        Button& b = cell.gameObject().addComponent<Button>();
        // `i` is copied so that each button reports its own index, while `clicked` is shared by
        // reference.
        b.addListener(Ref<Component>(&b), [&clicked, i] { clicked = i; });
    }
    frame();
    // 18 rows of 120 with 20 between, and the padding on top.
    EXPECT_NEAR(content.getComponent<RectTransform>()->size().y, 20 + 18 * 120 + 17 * 20, 1e-3f);
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1, 1e-4f);
    // The first cell: top left of the centred 4-column grid (540 wide in the 600 view from x 60, top 1040).
    EXPECT_TRUE(
        nearlyEqual(corner(content.transform().children()[0]->gameObject(), 3), Vec3(90, 1020, 0), 1e-3f));
    // Centre of the first cell: the view's left edge, a side margin of (600 - 540) / 2 = 30 and
    // half a cell give x 150; the same from the top gives y 960.
    tap(Vec2(60 + 30 + 60, 1040 - 20 - 60));
    EXPECT_EQ(clicked, 0);
    // Clipped: a cell below the viewport is neither hit nor clickable.
    EXPECT_FALSE(ui().isPointerOverUi(Vec2(150, 200)));

    // This is the centre of the second cell in the fifth row, so the press does land on a button.
    down(Vec2(290, 400));  // a drag on a button becomes a scroll, not a click
    clicked = -1;
    for (int y = 420; y <= 800; y += 20) move(Vec2(290, static_cast<float>(y)));
    up(Vec2(290, 800));
    EXPECT_EQ(clicked, -1);
    EXPECT_LT(scroll.verticalNormalizedPosition(), 1);
    // The content is 2520 high in a view of 800, which leaves 1720 to scroll; each drag covers
    // 800.
    for (int i = 0; i < 200; ++i) {  // dragging far past the end stops at the end
        down(Vec2(360, 300));
        move(Vec2(360, 1100));
        up(Vec2(360, 1100));
    }
    // Two seconds of frames let any remaining scroll movement settle before the end position is
    // checked.
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0, 1e-4f);
    EXPECT_NEAR(corner(content, 0).y, 240, 1e-2f);  // content bottom on the viewport bottom
}
