#pragma once
/// A spiked roller that turns about its own vertical axis at 90 degrees per
/// second, always (even before the stage is ready). Where the player's
/// character (layer "Player") collides with it, a smoke puff faces away from
/// the roller into the character; knocking the character back is the
/// character's own collision handling. A ball hanging on a rope (layer
/// "BallHolding") that enters its trigger volume is damaged; loose balls are not.
///
/// Template contract: a solid collider (in "Obstacle") and a trigger volume
/// around it for the balls.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsListener.h"

namespace game {

class GmkSpikeCylinder : public engine::Component, public engine::PhysicsListener {
  public:
    /// Turning speed, degrees per second.
    static constexpr float RotSpd = 90.0f;

    void onCollisionEnter(const engine::Collision& collision) override;
    void onTriggerEnter(engine::Collider& other) override;

  protected:
    void onUpdate() override;
};

}  // namespace game
