/*
 * Keeps the rendering resolution, refuses sizes below one pixel and passes each real change on to
 * the window when one is installed.
 */
#include "engine/platform/Screen.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/Window.h"

namespace engine {

Screen::Screen(Engine& engine)
    : engine_(engine),
      width_(engine.config().screenWidth),
      height_(engine.config().screenHeight),
      deviceWidth_(engine.config().screenWidth),
      deviceHeight_(engine.config().screenHeight) {}

void Screen::setResolution(int width, int height, bool fullScreen) {
    if (width < 1 || height < 1) {
        engine_.log().warning("Screen: refused resolution " + std::to_string(width) + " x " +
                              std::to_string(height));
        return;
    }
    // Stored before the equality test, so a call that changes only the flag still records it but
    // leaves version_ and the window alone.
    fullScreen_ = fullScreen;
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    ++version_;
    if (Window* window = engine_.findService<Window>()) window->setGameSize(width, height);
}

}  // namespace engine
