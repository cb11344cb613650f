#pragma once
/// Fitting the game image into a window: the largest centred rectangle with the
/// game's aspect ratio (letterboxing), and the mapping of window pointer
/// positions back to game pixels. Pure arithmetic, no window needed.

#include "engine/core/Math.h"

namespace engine {

/// A rectangle in pixels; `x`, `y` is its lower-left corner unless a function says otherwise.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

/// Where the game image goes in a window of `windowW` x `windowH` pixels: as
/// large as fits, aspect kept, centred. Bars are on the two sides or on top and
/// bottom. Never empty while all sizes are positive.
PixelRect letterbox(int windowW, int windowH, int gameW, int gameH);

/// A window position (pixels, origin at the top left, as windowing systems
/// report them) to game pixels with the origin at the lower left. Positions on
/// the bars are clamped to the nearest edge of the game image.
Vec2 windowToGame(Vec2 windowPos, int windowW, int windowH, int gameW, int gameH);

/// Window size for a portrait game on a desktop of `desktopW` x `desktopH`:
/// about three quarters of the desktop height, the game's aspect kept
/// (450 x 800 on a 1080p desktop for 720 x 1280).
PixelRect fitWindowToDesktop(int desktopW, int desktopH, int gameW, int gameH);

}  // namespace engine
