#pragma once
/// A trigger volume on the runner course that starts gimmicks when the
/// player's character reaches it: the first entry of an object in the layer
/// "Player" or tagged "Player" calls `Activate()` on every listed gimmick, in
/// order, and the trigger's object is destroyed at its next per-frame update.
/// Anything else (rivals, balls, items) passes through without firing it.
///
/// The object carries a trigger collider; `gmks` is scene data. Empty entries
/// are skipped (the first frame logs each one, naming the trigger and index).

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsListener.h"
#include "game/gimmicks/GmkActivator.h"

namespace game {

class GmkActivateTrigger : public engine::Component, public engine::PhysicsListener {
  public:
    static void reflect(engine::TypeBuilder<GmkActivateTrigger>& t);

    /// The gimmicks this trigger starts, in order.
    std::vector<engine::Ref<GmkActivator>> gmks;
    /// Fired: the object goes at the next per-frame update.
    bool reqDestroy = false;

    void onTriggerEnter(engine::Collider& other) override;

  protected:
    void onStart() override;
    void onUpdate() override;
};

}  // namespace game
