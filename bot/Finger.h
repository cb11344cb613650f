#pragma once
/// The bot's one finger on the screen: pointer events pushed into the
/// engine's input, applied at the next frame (game pixels, origin at the lower
/// left). It remembers whether it is down and where it is, so a lift is sent
/// where the finger last was.

#include "engine/core/Math.h"

namespace engine {
class Input;
}

namespace bot {

class Finger {
  public:
    explicit Finger(engine::Input& input) : input_(input) {}

    void press(engine::Vec2 p);
    void moveTo(engine::Vec2 p);
    void lift();

    bool isDown() const { return down_; }
    engine::Vec2 position() const { return position_; }

  private:
    engine::Input& input_;
    bool down_ = false;
    engine::Vec2 position_{0};
};

}  // namespace bot
