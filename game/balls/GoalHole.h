#pragma once
/// The hole behind the goal: a trigger volume that marks every ball entering it
/// that hangs or hung on a joint (layer "BallHolding", which includes balls
/// carried into the goal) and counts each entry. At its first frame it resets
/// the count and gives the stage its base height, `GameManager::GoalHoleBaseY`
/// (the world Y of `holeObj`).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsListener.h"

namespace game {

class GoalHole : public engine::Component, public engine::PhysicsListener {
  public:
    static void reflect(engine::TypeBuilder<GoalHole>& t);

    /// Entries of balls into goal holes, all holes together; reset by each hole's
    /// first frame. A ball that leaves and enters again counts again.
    static inline int HoleInNum = 0;

    /// `HoleInNum`, for the trace.
    int HoleIn() const { return HoleInNum; }

    /// The hole's reference object (its bottom); skipped when empty.
    engine::Ref<engine::GameObject> holeObj;

  protected:
    void onStart() override;
    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
