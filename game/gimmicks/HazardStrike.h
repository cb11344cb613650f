#pragma once
/// The blow of a striking hazard (the pendulum's sphere, the rolling rock) on
/// a runner that enters its trigger volume: the runner is knocked out from the
/// point midway between the two objects' origins, with the impact sound and a
/// red smoke puff 1 above the runner.
///
/// Only objects in the layers "Player", "Npc" or "CharaNoHit" that carry a
/// `CharaControl` are struck; anything else there (an NPC runner, a joystick
/// body) passes untouched.

#include <optional>

#include "engine/core/Math.h"

namespace engine {
class Collider;
}

namespace game {

class HazardStrike {
  public:
    /// Strikes the runner whose collider `other` entered the trigger of a hazard
    /// at world position `hazardPos`. The point of impact when a runner was
    /// struck, nothing otherwise.
    static std::optional<engine::Vec3> Hit(engine::Collider& other, engine::Vec3 hazardPos);
};

}  // namespace game
