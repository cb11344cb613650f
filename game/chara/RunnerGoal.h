#pragma once
/// The finish of a race: a trigger volume across the course. A runner that
/// enters it has reached the goal: a rival (`RivalControl`, in the layer "Npc",
/// or "CharaNoHit" while it slides) takes `GoalIn` once and coasts to a stop;
/// an NPC runner (`NpcControl`) takes `Goalin` and, when it leaves the volume,
/// `GoalExit`. The first arrival of the stage hides the jump line
/// (`GameManager::CharaGoalIn`). The player's runner and anything else pass.
///
/// Scene contract: a trigger collider on the same object, across every lane,
/// deep enough that a runner is inside it for at least one physics step.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsListener.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class RunnerGoal : public engine::Component, public engine::PhysicsListener {
  protected:
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

  private:
    /// The runner's body object: colliders may sit on its children.
    static engine::GameObject& bodyOf(engine::Collider& other);
};

}  // namespace game
