#pragma once
/// Names one tween in the tween service's pool. A slot is reused after its
/// tween ends; the generation tells an old handle from the slot's new tween, so
/// a stale handle reads as inactive and killing it does nothing.

#include <cstdint>

namespace engine {

struct TweenHandle {
    std::uint32_t index = UINT32_MAX;
    std::uint32_t generation = 0;

    bool valid() const { return index != UINT32_MAX; }
    friend bool operator==(const TweenHandle&, const TweenHandle&) = default;
};

}  // namespace engine
