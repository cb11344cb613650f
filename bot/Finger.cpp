/*
 * Pushes one pointer event per call; no method checks isDown(), so callers must keep the order
 * press, moveTo, lift.
 */
#include "bot/Finger.h"

#include "engine/input/Input.h"

namespace bot {

void Finger::press(engine::Vec2 p) {
    input_.push(engine::Input::EventType::Down, p);
    down_ = true;
    position_ = p;
}

void Finger::moveTo(engine::Vec2 p) {
    input_.push(engine::Input::EventType::Move, p);
    position_ = p;
}

void Finger::lift() {
    input_.push(engine::Input::EventType::Up, position_);
    down_ = false;
}

}  // namespace bot
