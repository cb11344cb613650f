/*
 * Checks the arithmetic that fits a 720 x 1280 game image into a window and a window onto a
 * desktop, the mapping of a pointer back to game pixels, and the resolution state of the Screen
 * service. Only the last test needs an Engine, which supplies that service.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/platform/ScreenFit.h"

using namespace engine;

TEST(ScreenFitTest, GameImageIsTheLargestCentredRectangleOfItsAspect) {
    struct Case {
        int winW, winH;
        PixelRect expected;
    };
    // In the landscape case the height is the limit: 1080 * 720 / 1280 = 607.5, expected as 608,
    // which leaves (1920 - 608) / 2 = 656 on each side.
    const Case cases[] = {
        {450, 800, {0, 0, 450, 800}},       // exact fit
        {1920, 1080, {656, 0, 608, 1080}},  // landscape: bars left and right
        {800, 800, {175, 0, 450, 800}},
        {450, 1000, {0, 100, 450, 800}},  // taller: bars top and bottom
    };
    for (const Case& c : cases)
        EXPECT_EQ(letterbox(c.winW, c.winH, 720, 1280), c.expected) << c.winW << "x" << c.winH;
}

TEST(ScreenFitTest, PointerMapsBackToGamePixelsWithTheOriginAtTheLowerLeft) {
    // 800 x 800 window: the 450 x 800 image starts 175 pixels from the left.
    EXPECT_EQ(windowToGame(Vec2(400, 400), 800, 800, 720, 1280), Vec2(360, 640));
    EXPECT_EQ(windowToGame(Vec2(175, 0), 800, 800, 720, 1280), Vec2(0, 1280));  // top left of the image
    // Window y runs down and game y runs up: x is (625 - 175) / 450 * 720 = 720, and the bottom
    // edge gives 0.
    EXPECT_EQ(windowToGame(Vec2(625, 800), 800, 800, 720, 1280), Vec2(720, 0));
    EXPECT_EQ(windowToGame(Vec2(10, 900), 800, 800, 720, 1280), Vec2(0, 0));  // on the bars: clamped
}

TEST(ScreenFitTest, WindowFitsThreeQuartersOfTheDesktopHeight) {
    const PixelRect r = fitWindowToDesktop(1920, 1080, 720, 1280);
    EXPECT_EQ(r.width, 450);
    EXPECT_EQ(r.height, 800);
    EXPECT_EQ(r.x, (1920 - 450) / 2);
    // A window 450 wide would not fit on a desktop 400 wide, so here the width limits the size.
    const PixelRect narrow = fitWindowToDesktop(400, 1080, 720, 1280);
    EXPECT_LE(narrow.width, 360);
}

TEST(ScreenFitTest, ScreenStartsAtTheDeviceSizeAndRefusesEmptyResolutions) {
    EngineConfig c;
    c.screenWidth = 1080;
    c.screenHeight = 2340;
    Engine engine(c);
    Screen& screen = engine.service<Screen>();
    EXPECT_EQ(screen.width(), 1080);
    EXPECT_EQ(screen.deviceHeight(), 2340);
    screen.setResolution(720, 1560, true);
    EXPECT_EQ(screen.width(), 720);
    EXPECT_EQ(screen.height(), 1560);
    EXPECT_EQ(screen.deviceWidth(), 1080);
    EXPECT_EQ(screen.version(), 1u);
    // A zero width is refused: the size and the version both stay as the last accepted call left
    // them.
    screen.setResolution(0, 100, true);
    EXPECT_EQ(screen.width(), 720);
    EXPECT_EQ(screen.version(), 1u);
}
