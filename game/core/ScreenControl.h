#pragma once
/// Screen fitting and the UI hit test: a stateless utility.

#include "engine/core/Math.h"

namespace game {

class ScreenControl {
  public:
    /// Lowers the rendering resolution so that a tall screen is at most 720
    /// pixels wide and a less tall one at most 1280 pixels high, keeping the
    /// aspect ratio (never raising it). Writes GameParameter::AspRatio,
    /// CurScreenW and CurScreenH. Called once, at the first frame of the first scene.
    static void AdjustScreenRes();
    /// The resolution AdjustScreenRes picks for a `w` x `h` screen (whole pixels, truncated).
    static void FitResolution(int w, int h, int& outW, int& outH);

    /// Whether screen position `pos` (pixels, origin lower left) is over a UI
    /// element that accepts rays.
    static bool isUiTouch(engine::Vec2 pos);
};

}  // namespace game
