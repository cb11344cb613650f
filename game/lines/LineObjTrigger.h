#pragma once
/// One end point of a line object: its trigger hands runners in the layer
/// "Npc" to the line (`LineObjControl::PassBranchPoint`); the player's runner
/// and every other layer pass through. A sliding runner is in "CharaNoHit"
/// and so is not sent back by the end it slides into.
///
/// Lives on a child of the line root with a trigger collider and the end
/// point's particle effect `eff`.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsListener.h"

namespace engine {
class ParticleSystem;
}  // namespace engine

namespace game {

class LineObjControl;

class LineObjTrigger : public engine::Component, public engine::PhysicsListener {
  public:
    static void reflect(engine::TypeBuilder<LineObjTrigger>& t);

    /// Keeps the end point's world width whatever the line's length: the local
    /// X scale is divided by the world X scale (unless that is about zero).
    void SetScale();
    /// Plays the end point's effect (true) or stops it.
    void SetEffect(bool val);

    engine::Ref<LineObjControl> parent;
    int id = 0;  ///< 1 at the line's start, 2 at its far end
    engine::Ref<engine::ParticleSystem> eff;

  protected:
    void onStart() override;
    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
