#pragma once
// A finger dragged across the screen between two world points, as a player draws a line.

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

namespace testsupport {

/// Presses where the main camera shows `from`, moves to where it shows `to` in
/// ten even steps and lifts there, calling `step` (one frame) after the press,
/// each move and the lift. Does nothing and returns false without a main camera.
template <class Step>
bool strokeOnScreen(engine::Engine& engine, engine::Vec3 from, engine::Vec3 to, Step&& step) {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    const engine::Vec3 a = cam->worldToScreenPoint(from);
    const engine::Vec3 b = cam->worldToScreenPoint(to);
    engine.input().push(engine::Input::EventType::Down, {a.x, a.y});
    step();
    for (int i = 1; i <= 10; ++i) {
        const float t = static_cast<float>(i) / 10;
        engine.input().push(engine::Input::EventType::Move, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        step();
    }
    engine.input().push(engine::Input::EventType::Up, {b.x, b.y});
    step();
    return true;
}

}  // namespace testsupport
