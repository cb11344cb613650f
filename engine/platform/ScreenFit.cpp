#include "engine/platform/ScreenFit.h"

#include <algorithm>
#include <cmath>

namespace engine {

PixelRect letterbox(int windowW, int windowH, int gameW, int gameH) {
    if (windowW <= 0 || windowH <= 0 || gameW <= 0 || gameH <= 0)
        return {0, 0, std::max(windowW, 0), std::max(windowH, 0)};
    // Compare aspect ratios in integers so equal ratios give exactly the full window.
    const long long lhs = static_cast<long long>(windowW) * gameH;
    const long long rhs = static_cast<long long>(windowH) * gameW;
    PixelRect r;
    if (lhs > rhs) {  // window is wider than the game: bars left and right
        r.height = windowH;
        r.width = std::max(1, static_cast<int>(std::lround(static_cast<double>(windowH) * gameW / gameH)));
    } else {  // taller (or equal): bars top and bottom
        r.width = windowW;
        r.height = std::max(1, static_cast<int>(std::lround(static_cast<double>(windowW) * gameH / gameW)));
    }
    r.x = (windowW - r.width) / 2;
    r.y = (windowH - r.height) / 2;
    return r;
}

Vec2 windowToGame(Vec2 windowPos, int windowW, int windowH, int gameW, int gameH) {
    const PixelRect box = letterbox(windowW, windowH, gameW, gameH);
    if (box.width <= 0 || box.height <= 0) return Vec2(0);
    // The window reports y downwards from the top; the box's y is from the bottom.
    const float fromBottom = static_cast<float>(windowH) - windowPos.y;
    const float u = std::clamp((windowPos.x - box.x) / static_cast<float>(box.width), 0.0f, 1.0f);
    const float v = std::clamp((fromBottom - box.y) / static_cast<float>(box.height), 0.0f, 1.0f);
    return Vec2(u * gameW, v * gameH);
}

PixelRect fitWindowToDesktop(int desktopW, int desktopH, int gameW, int gameH) {
    if (gameW <= 0 || gameH <= 0 || desktopW <= 0 || desktopH <= 0) return {0, 0, 0, 0};
    const double aspect = static_cast<double>(gameW) / gameH;
    // Heights in steps of 16 pixels: a 9:16 image then has a whole number of pixels across.
    constexpr int step = 16;
    int h = std::max(step, static_cast<int>(std::lround(desktopH * 0.74 / step)) * step);
    int w = static_cast<int>(std::lround(h * aspect));
    if (w > desktopW * 0.9) {  // a narrow desktop: fit the width instead
        w = static_cast<int>(desktopW * 0.9);
        h = static_cast<int>(std::lround(w / aspect));
    }
    return {(desktopW - w) / 2, (desktopH - h) / 2, w, h};
}

}  // namespace engine
