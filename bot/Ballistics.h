#pragma once
/// The flight of a bow shot, computed the way the bow aims: the arrow leaves
/// the tip at a fixed horizontal speed and comes down to height 0 right below
/// the marker. The bot uses it to choose where to put the marker so that the
/// arrow passes a wanted height at a wanted distance (a body, a barrel, a
/// coin in the air), and to know when the arrow gets there.
///
/// Distances are horizontal, in world units from the tip; heights are world Y.
/// The physics integrates the flight in fixed steps, which lowers the arrow a
/// little against the exact curve; `stepDrop` corrects for that.

#include <optional>

#include "engine/core/Math.h"

namespace bot {

class Ballistics {
  public:
    /// `tip`: where arrows leave; `speed`: horizontal launch speed; `gravityY`
    /// (negative); `fixedStep`: the physics step (0 for the exact curve).
    Ballistics(engine::Vec3 tip, float speed, float gravityY, float fixedStep);

    engine::Vec3 tip() const { return tip_; }
    float speed() const { return speed_; }

    /// Seconds from launch to horizontal distance `distance`.
    float flightTime(float distance) const { return distance / speed_; }
    /// Height of the path at `distance` for a marker `reach` ahead, exact curve.
    float heightAt(float reach, float distance) const;
    /// How far the stepped flight falls below the exact curve after `seconds`.
    float stepDrop(float seconds) const;
    /// The marker reach whose path passes height `height` at `distance` (stepped
    /// flight); nullopt when `distance` is not ahead of the tip.
    std::optional<float> reachFor(float distance, float height) const;

  private:
    engine::Vec3 tip_;
    float speed_;
    float gravity_;
    float fixedStep_;
};

}  // namespace bot
