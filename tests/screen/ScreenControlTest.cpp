/*
 * Checks how the screen resolution is lowered and which touches count as UI touches. A table of
 * sizes goes through AdjustScreenRes, and the results are read back from both the Screen service
 * and GameParameter. ScreenControl's functions take no engine argument, so each test creates its
 * Engine before calling them.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameParameter.h"
#include "game/core/ScreenControl.h"

using namespace engine;
using game::GameParameter;
using game::ScreenControl;

namespace {

class ScreenControlTest : public testing::Test {
  protected:
    // GameParameter is static and outlives a test, so it is reset before and after: no screen size
    // carries over.
    ScreenControlTest() { GameParameter::ResetForTests(); }
    ~ScreenControlTest() override { GameParameter::ResetForTests(); }
    static EngineConfig screen(int w, int h) {
        EngineConfig c;
        c.screenWidth = w;
        c.screenHeight = h;
        return c;
    }
};

}  // namespace

TEST_F(ScreenControlTest, ResolutionIsLoweredToTheReferenceKeepingTheAspectRatio) {
    struct Case {
        int w, h;
        int expectW, expectH;
    };
    // Above a height to width ratio of 1.8 the width is limited to 720, otherwise the height to
    // 1280: 3200 * 720 / 1440 = 1600, but 1536 * 1280 / 2048 = 960.
    const Case cases[] = {
        {1080, 2340, 720, 1560},  // tall (ratio 2.17): limited to 720 across
        {1080, 1920, 720, 1280},  // 16:9 (ratio 1.78): limited to 1280 high
        {720, 1280, 720, 1280},   // the reference itself: unchanged
        {600, 1000, 600, 1000},   // smaller: never raised
        {1000, 1800, 711, 1280},  // exactly 1.8 takes the height rule; 711.1 truncated
        {1440, 3200, 720, 1600}, {1536, 2048, 960, 1280},  // a tablet
    };
    for (const Case& c : cases) {
        // A new engine per case, since the call changes the size that Screen holds.
        Engine engine(screen(c.w, c.h));
        ScreenControl::AdjustScreenRes();
        const Screen& s = engine.service<Screen>();
        EXPECT_EQ(s.width(), c.expectW) << c.w << " x " << c.h;
        EXPECT_EQ(s.height(), c.expectH) << c.w << " x " << c.h;
        EXPECT_TRUE(s.fullScreen());
        EXPECT_EQ(GameParameter::CurScreenW, static_cast<float>(c.expectW));
        EXPECT_EQ(GameParameter::CurScreenH, static_cast<float>(c.expectH));
        // The ratio is that of the size before lowering: 1800 / 1000 = 1.8, not 1280 / 711 =
        // 1.8003.
        EXPECT_FLOAT_EQ(GameParameter::AspRatio, static_cast<float>(c.h) / static_cast<float>(c.w));
    }
}

TEST_F(ScreenControlTest, UiTouchIsTrueOverAButtonAndFalseOverTheGameView) {
    Engine engine(screen(1080, 2340));
    ScreenControl::AdjustScreenRes();  // 720 x 1560: one canvas unit per pixel
    GameObject& canvas = engine.world().createObject("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& btn = engine.world().createObject("BtnLvNum", &canvas.transform());
    auto& rect = btn.addComponent<RectTransform>();
    // Anchored to the middle of the bottom edge, x = 0.5 * 720 = 360, and raised by 200: the first
    // point tested.
    rect.anchorMin = rect.anchorMax = Vec2(0.5f, 0);
    rect.anchoredPosition = Vec2(0, 200);
    rect.sizeDelta = Vec2(300, 120);
    btn.addComponent<Image>();
    btn.addComponent<Button>();
    GameObject& hint = engine.world().createObject("InputImg", &canvas.transform());
    hint.addComponent<RectTransform>().sizeDelta = Vec2(400, 400);
    hint.addComponent<Image>().raycastTarget = false;
    engine.frame(1.0f / 60.0f);

    EXPECT_TRUE(ScreenControl::isUiTouch(Vec2(360, 200)));
    EXPECT_FALSE(ScreenControl::isUiTouch(Vec2(360, 1200)));
    EXPECT_FALSE(ScreenControl::isUiTouch(Vec2(360, 780)));  // the hint image takes no rays
}
