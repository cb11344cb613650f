/*
 * Writes builder options straight into the pooled TweenData that the handle names. Each setter
 * looks the slot up through TweenSystem::find first, so a default-made, stale or ended handle
 * changes nothing and the call can still be chained.
 */
#include "engine/tween/TweenOptions.h"

#include <algorithm>

#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenData.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

template <class Self>
bool TweenOptions<Self>::isActive() const {
    return system_ && system_->isActive(handle_);
}

template <class Self>
Self& TweenOptions<Self>::setEase(Ease ease) {
    if (TweenData* t = system_ ? system_->find(handle_) : nullptr) t->ease = ease;
    return self();
}

template <class Self>
Self& TweenOptions<Self>::setDelay(float seconds) {
    // `delay` stays as the part counted in a sequence's length, while `delayLeft` is counted down.
    if (TweenData* t = system_ ? system_->find(handle_) : nullptr)
        t->delay = t->delayLeft = std::max(0.0f, seconds);
    return self();
}

template <class Self>
Self& TweenOptions<Self>::setLoops(int count, LoopType type) {
    if (TweenData* t = system_ ? system_->find(handle_) : nullptr) {
        // Any negative count becomes -1 and 0 becomes 1, so the lap count is never 0.
        t->loops = count < 0 ? -1 : std::max(1, count);
        t->loopType = type;
    }
    return self();
}

template <class Self>
Self& TweenOptions<Self>::setRealTime(bool on) {
    if (TweenData* t = system_ ? system_->find(handle_) : nullptr) t->realTime = on;
    return self();
}

template <class Self>
Self& TweenOptions<Self>::setLink(GameObject& object) {
    if (TweenData* t = system_ ? system_->find(handle_) : nullptr) {
        t->link = &object;
        t->linked = true;
        // An object active now ends the tween when it next goes inactive; an inactive one is
        // waited for.
        t->seenActive = object.activeInHierarchy();
    }
    return self();
}

template <class Self>
Self& TweenOptions<Self>::onComplete(std::function<void()> callback) {
    if (TweenData* t = system_ ? system_->find(handle_) : nullptr) t->onComplete = std::move(callback);
    return self();
}

template <class Self>
void TweenOptions<Self>::kill(bool complete) {
    if (system_) system_->kill(handle_, complete);
}

// The member definitions live in this source file, so each Self type needs its own instantiation
// or its callers fail to link.
template class TweenOptions<Tween>;
template class TweenOptions<Sequence>;

}  // namespace engine
