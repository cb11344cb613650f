#pragma once
/// Steers the joystick runner: through the thickest bunch of loose balls
/// ahead (its ropes pick them up), around obstacles, and then into the goal;
/// past the goal line the stick rests.
///
/// The answer is the stick's deflection in world terms (X, Z), of length at
/// most 1: the heading closest to the wanted one whose way is clear.

#include "bot/RunnerSnapshot.h"

namespace bot {

class StickPlanner {
  public:
    /// Deflection while gathering balls: slow enough to sweep them up.
    static constexpr float GatherPace = 0.6f;
    /// Free way a heading needs (or the distance to the target, when nearer).
    static constexpr float NeededClearance = 3.0f;
    /// Balls within this of a ball count for its bunch.
    static constexpr float BunchRadius = 1.5f;
    /// How much a unit of distance lowers a bunch's worth.
    static constexpr float DistanceCost = 0.15f;
    /// Balls this close to the goal line are left: the runner would cross it
    /// before they hang on.
    static constexpr float GoalMargin = 2.0f;

    engine::Vec2 steer(const StickState& stick) const;
    /// Where the runner should head now (world X, Z).
    engine::Vec2 target(const StickState& stick, bool& gathering) const;
};

}  // namespace bot
