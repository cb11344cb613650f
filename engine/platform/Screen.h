#pragma once
/// The screen as the game sees it: the device screen (the `--screen` size, or
/// the display of a phone) and the rendering resolution chosen for it.
///
/// Both start at EngineConfig::screenWidth x screenHeight. `setResolution`
/// changes only the rendering resolution: the renderer draws at that size, the
/// camera projects into it and the window maps the pointer into it. Works
/// headless (it is plain state); a window, when there is one, follows it.

#include <cstdint>

#include "engine/core/Service.h"

namespace engine {

class Engine;

class Screen : public Service {
  public:
    explicit Screen(Engine& engine);

    /// Rendering resolution in game pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    /// The device screen in pixels (fixed for the run).
    int deviceWidth() const { return deviceWidth_; }
    int deviceHeight() const { return deviceHeight_; }
    bool fullScreen() const { return fullScreen_; }

    /// Asks for a rendering resolution. Sizes below 1 pixel are refused with a
    /// log line. `fullScreen` is recorded; on a desktop the window stays as the
    /// player left it (F11 switches), the game image is scaled into it.
    void setResolution(int width, int height, bool fullScreen);

    /// Advances whenever the resolution changes.
    std::uint64_t version() const { return version_; }

  private:
    Engine& engine_;
    int width_, height_;
    int deviceWidth_, deviceHeight_;
    bool fullScreen_ = true;
    std::uint64_t version_ = 0;
};

}  // namespace engine
