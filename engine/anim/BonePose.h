#pragma once
/// The local placement of one animated bone under its parent.

#include "engine/core/Math.h"

namespace engine {

struct BonePose {
    Vec3 position{0};
    Quat rotation = kIdentity;
};

}  // namespace engine
