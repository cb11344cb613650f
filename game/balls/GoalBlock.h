#pragma once
/// The goal line: a trigger volume across the course. What enters it, by layer:
///   "Player"       the player's character: `GameManager::GoalIn` with the
///                  block's position, and two confetti bursts 0.1 s later,
///                  5 units apart and 3 units beyond the block
///   "Ball"         a loose ball: removed (`KillBall`); loose balls do not score
///   "BallHolding"  a hanging ball: carried into the goal (`BallControl::GoalIn`)
///                  and counted in `GameManager::BallMngr` (once: it no longer hangs)
/// Anything else is ignored.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsListener.h"

namespace game {

class GoalBlock : public engine::Component, public engine::PhysicsListener {
  protected:
    void onTriggerEnter(engine::Collider& other) override;

  private:
    void playerIn();
};

}  // namespace game
