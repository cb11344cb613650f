#pragma once
/// A half-line in world space: `origin` + t * `direction`, t >= 0, `direction` of unit length.

#include "engine/core/Math.h"

namespace engine {

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};

    Vec3 point(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
