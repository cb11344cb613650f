#pragma once
/// A rock rolled along world +Z by physics forces: once running (stage ready,
/// `active`, `sleep` counted down) each physics step pushes it towards a
/// velocity of `speed` along Z and holds it from drifting sideways, mass
/// included; gravity acts freely, so it still speeds up downhill. A runner
/// that enters its trigger volume is knocked out (`HazardStrike`). Once it
/// has fallen more than 2 below `GameManager.SeaHeight` it destroys its object.
///
/// Template contract: a dynamic rigid body and solid collider on the root (in
/// "Obstacle"), plus a slightly larger trigger volume for the runners.
/// Waits for a trigger unless `active` is ticked in the scene.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsListener.h"
#include "engine/physics/Rigidbody.h"
#include "game/gimmicks/GmkActivator.h"

namespace game {

class GmkRollingRock : public GmkActivator, public engine::PhysicsListener {
  public:
    /// Gain of the speed regulation: newtons per unit/s of speed error.
    static constexpr float ForceGain = 300.0f;
    /// How far below the sea the rock goes before it is removed.
    static constexpr float SinkDepth = 2.0f;

    static void reflect(engine::TypeBuilder<GmkRollingRock>& t);

    void Activate() override { active = true; }
    void onTriggerEnter(engine::Collider& other) override;

    // ---- scene data ----
    bool active = false;
    float speed = 5;  ///< target speed along +Z, units per second
    float sleep = 0;  ///< seconds to wait once running

    // ---- state ----
    engine::Ref<engine::Rigidbody> rb;  ///< found at the first frame

  protected:
    void onStart() override;
    void onUpdate() override;
    void onPhysicsStep() override;

  private:
    bool running() const;
};

}  // namespace game
