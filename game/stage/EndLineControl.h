#pragma once
/// The end line: a trigger volume across the course just in front of the bow
/// (the stage controller moves it to world (0, 0, start Z + 2)). A target that
/// reaches it loses the stage: a walking enemy is told to attack (it decides,
/// and calls the game over itself); any other target ends the stage after 0.1 s.
/// Only colliders in the layer "Target" count.
///
/// Template: tagged "EndLine", a trigger collider wide and tall enough for
/// every target, this component on the same object.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsListener.h"

namespace game {

class EndLineControl : public engine::Component, public engine::PhysicsListener {
  public:
    /// Seconds before the camera shakes when a non-enemy target crosses.
    static constexpr float TargetGameOverWait = 0.1f;

  protected:
    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
