#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/Window.h"

using namespace engine;

// With no display SDL falls back to a driver that shows nothing, and the game
// would run unseen; asking for that driver by name stands in for no display.
TEST(WindowTest, AShownWindowWithNoDisplayIsAnErrorNotAnUnseenGame) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    const auto window = Window::open({.title = "test"}, error);
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(window, nullptr);
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
}
