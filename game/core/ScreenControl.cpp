#include "game/core/ScreenControl.h"

#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameParameter.h"

namespace game {

void ScreenControl::FitResolution(int w, int h, int& outW, int& outH) {
    if (w <= 0 || h <= 0) {  // no screen to measure: keep what there is
        outW = w;
        outH = h;
        return;
    }
    const float ratio = static_cast<float>(h) / static_cast<float>(w);
    // Tall screens are limited in width, the others in height; never scaled up. In whole
    // numbers: the limited side becomes the limit exactly, the other is truncated.
    const auto limitW = static_cast<long long>(GameParameter::ScreenW);
    const auto limitH = static_cast<long long>(GameParameter::ScreenH);
    if (ratio > 1.8f && w > limitW) {
        outW = static_cast<int>(limitW);
        outH = static_cast<int>(static_cast<long long>(h) * limitW / w);
    } else if (ratio <= 1.8f && h > limitH) {
        outW = static_cast<int>(static_cast<long long>(w) * limitH / h);
        outH = static_cast<int>(limitH);
    } else {
        outW = w;
        outH = h;
    }
}

void ScreenControl::AdjustScreenRes() {
    engine::Screen& screen = engine::Engine::current().service<engine::Screen>();
    const int w = screen.width(), h = screen.height();
    if (w <= 0 || h <= 0) return;
    GameParameter::AspRatio = static_cast<float>(h) / static_cast<float>(w);
    int newW = 0, newH = 0;
    FitResolution(w, h, newW, newH);
    screen.setResolution(newW, newH, true);
    GameParameter::CurScreenW = static_cast<float>(newW);
    GameParameter::CurScreenH = static_cast<float>(newH);
}

bool ScreenControl::isUiTouch(engine::Vec2 pos) {
    return engine::Engine::current().service<engine::UiSystem>().isPointerOverUi(pos);
}

}  // namespace game
