#pragma once
/// A snapshot of the state an animator plays on its layer.

#include <string_view>

#include "engine/anim/NameHash.h"

namespace engine {

struct AnimatorStateInfo {
    /// Name id of the state (nameHash of its name). There is one layer and no
    /// sub-machines, so the full and the short name id are the same.
    int nameHash = 0;
    int shortNameHash = 0;
    /// Seconds spent in the state (times its speed) over the clip length: 0 at
    /// entry, 1 after one lap; keeps growing past 1 for clips that do not loop.
    float normalizedTime = 0;
    float length = 0;  // clip seconds
    float speed = 1;   // the state's own speed (the animator's is separate)
    bool loop = false;

    bool isName(std::string_view name) const { return nameHash == engine::nameHash(name); }
};

}  // namespace engine
