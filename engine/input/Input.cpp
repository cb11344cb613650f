#include "engine/input/Input.h"

namespace engine {

void Input::beginFrame() {
    previous_ = position_;
    pressed_ = released_ = false;
    for (const Event& e : queued_) {
        position_ = e.position;
        if (e.type == EventType::Down && !down_) {
            down_ = true;
            pressed_ = true;
        } else if (e.type == EventType::Up && down_) {
            down_ = false;
            released_ = true;
        }
    }
    queued_.clear();
    held_ = down_;
    if (pressed_ && released_) held_ = false;
}

Touch Input::touch(int) const {
    Touch t;
    t.position = position_;
    if (pressed_)
        t.phase = TouchPhase::Began;
    else if (released_)
        t.phase = TouchPhase::Ended;
    else
        t.phase = position_ != previous_ ? TouchPhase::Moved : TouchPhase::Stationary;
    return t;
}

}  // namespace engine
