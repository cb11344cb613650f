#pragma once
/// The striking sphere at the end of a pendulum: a runner that enters its
/// trigger volume is knocked out (`HazardStrike`). Always on; it moves with
/// the pendulum it hangs from.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsListener.h"

namespace game {

class GmkPendSphere : public engine::Component, public engine::PhysicsListener {
  public:
    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
