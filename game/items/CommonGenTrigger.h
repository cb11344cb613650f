#pragma once
/// A spawn trigger: a trigger volume that the player's character fires (an
/// object in the layer "Player" or tagged "Player"). It sleeps `sleepTime`
/// seconds before it can fire, switches its object off once `lifeTime` runs
/// out (when positive), and after firing re-arms `interval` whole seconds
/// later, or switches its object off at once when `isOneShot`.
///
/// Its timers run from the scene's start, not from the start of play. Firing
/// calls `ActivateGenerator(genId)`, which does nothing here: a derived trigger
/// decides what firing means. An entry during the sleep or while disarmed is
/// ignored for good (it is not remembered for later).
///
/// Needs a trigger collider on its object.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsListener.h"

namespace game {

class CommonGenTrigger : public engine::Component, public engine::PhysicsListener {
  public:
    static void reflect(engine::TypeBuilder<CommonGenTrigger>& t);

    /// Called when the trigger fires, with the trigger's `genId`. Does nothing here.
    virtual void ActivateGenerator(int) {}

    // Designer values.
    int genId = 0;               ///< handed to the hook
    bool isDirectional = false;  ///< kept for scene data; read by nothing
    float sleepTime = 0;         ///< seconds before the trigger can fire
    float lifeTime = -1;         ///< seconds until the object is switched off; <= 0 = unlimited
    int interval = 10;           ///< whole seconds from a firing to re-arming
    bool isOneShot = true;       ///< switch the object off after the first firing

    // State.
    float intervalTimer = 0;  ///< seconds since the last firing
    bool isActive = true;     ///< armed

  protected:
    void onUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
