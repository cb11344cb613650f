#pragma once
/// The ground test of a running character that is dropping: whether floor in
/// the layer "Ground" lies under the object origin (its feet) `feet` — a
/// capsule from 0.15 above to 0.2 below it, radius 0.2, trigger colliders
/// ignored. Lanes ("Line") do not count: a course keeps ground under its lanes,
/// and where the ground ends a runner falls.

#include "engine/core/Math.h"

namespace engine {
class Engine;
}  // namespace engine

namespace game {

class GroundProbe {
  public:
    /// Vertical speed below which a running body is dropping and tests the ground.
    static constexpr float FallingSpeed = -0.01f;
    static constexpr float Top = 0.15f;
    static constexpr float Bottom = 0.2f;
    static constexpr float Radius = 0.2f;

    static bool HasGround(engine::Engine& engine, engine::Vec3 feet);
};

}  // namespace game
