/*
 * Turns the events queued since the last frame into one frame's input state. beginFrame replays
 * them in order against the down state carried over from earlier frames, while add builds the
 * phase list. Back, focus loss and wheel move from their queued members to the ones readers see,
 * so a value pushed after beginFrame waits for the next call.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Input::beginFrame() {
    previous_ = position_;
    pressed_ = released_ = canceled_ = false;
    phases_.clear();
    const bool wasDown = down_;
    for (const Event& e : queued_) {
        position_ = e.position;
        // A Down while already down, or another event while up, changes only the position, so
        // phases stay paired.
        if (e.type == EventType::Down && !down_) {
            down_ = true;
            pressed_ = true;
            add(TouchPhase::Began, position_);
        } else if (e.type == EventType::Move && down_) {
            add(TouchPhase::Moved, position_);
        } else if (e.type == EventType::Up && down_) {
            down_ = false;
            released_ = true;
            add(TouchPhase::Ended, position_);
        } else if (e.type == EventType::Cancel && down_) {
            down_ = false;
            canceled_ = true;
            add(TouchPhase::Canceled, position_);
        }
    }
    queued_.clear();
    back_ = backQueued_;
    backQueued_ = backTaken_ = false;
    focusLost_ = focusLostQueued_;
    focusLostQueued_ = false;
    wheel_ = wheelQueued_;
    wheelQueued_ = 0;
    held_ = down_;
    // A repeated Down moves the position without adding a phase, so Moved is possible here too.
    if (phases_.empty() && wasDown && down_) {
        add(position_ != previous_ ? TouchPhase::Moved : TouchPhase::Stationary, position_);
    }
}

void Input::add(TouchPhase phase, glm::vec2 position) {
    // Moves between two phase changes are one step at their last position.
    if (phase == TouchPhase::Moved && !phases_.empty() && phases_.back().phase == TouchPhase::Moved) {
        phases_.back().position = position;
        return;
    }
    phases_.push_back({position, phase});
}

bool Input::takeBack() {
    if (!back_ || backTaken_) return false;
    backTaken_ = true;
    return true;
}

glm::vec2 Input::clampToScreen(glm::vec2 p) const {
    const auto axis = [](float v, float low, float high) {
        // std::clamp would pass NaN through, as comparisons with it are false.
        return std::isnan(v) ? low : std::clamp(v, low, high);
    };
    return {axis(p.x, low_.x, high_.x), axis(p.y, low_.y, high_.y)};
}

}  // namespace engine
