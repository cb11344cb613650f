/*
 * Turns each builder call into one TweenSystem::place call that carries a placement, a start time,
 * a child handle, a length and a callback, with unused parts left empty. A sequence without a
 * system ignores the calls, and each method returns *this for chaining.
 */
#include "engine/tween/Sequence.h"

#include "engine/tween/TweenSystem.h"

namespace engine {

using Placement = TweenSystem::Placement;

Sequence& Sequence::append(const Tween& tween) {
    if (system_) system_->place(handle_, Placement::Append, 0, tween.handle(), 0, {});
    return *this;
}

Sequence& Sequence::join(const Tween& tween) {
    if (system_) system_->place(handle_, Placement::Join, 0, tween.handle(), 0, {});
    return *this;
}

Sequence& Sequence::insert(float seconds, const Tween& tween) {
    if (system_) system_->place(handle_, Placement::At, seconds, tween.handle(), 0, {});
    return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
    if (system_) system_->place(handle_, Placement::Append, 0, {}, seconds, {});
    return *this;
}

// With zero length the callback sits at the current end without pushing later appends back.
Sequence& Sequence::appendCallback(std::function<void()> callback) {
    if (system_) system_->place(handle_, Placement::Append, 0, {}, 0, std::move(callback));
    return *this;
}

Sequence& Sequence::insertCallback(float seconds, std::function<void()> callback) {
    if (system_) system_->place(handle_, Placement::At, seconds, {}, 0, std::move(callback));
    return *this;
}

}  // namespace engine
