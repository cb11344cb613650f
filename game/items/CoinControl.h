#pragma once
/// A bonus coin: thrown up by the coin spawner, it tumbles under gravity for
/// 3 seconds and disappears; an arrow that hits it in that time collects it.
///
/// The coin object is in the layer "Item" and has a non-kinematic rigid body
/// with gravity. Pooled: the spawner takes one and calls `Restart`; the throw
/// is applied in the next physics step.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"

namespace game {

class CoinControl : public engine::Component {
  public:
    /// Seconds a thrown coin lives.
    static constexpr float LifeTime = 3.0f;

    static void reflect(engine::TypeBuilder<CoinControl>& t);

    /// Readies a coin just taken from the pool: velocities zero, timer 0,
    /// collectable, throw requested for the next physics step.
    void Restart();
    /// An arrow hit. Answers false (and does nothing) when the coin was already
    /// collected. Otherwise gives the coin back to the pool, counts it on the
    /// stage (`GameManager::PickCoin`), sends the HUD coin flying
    /// (`GameManager::RequestCoinEff`), plays the coin sound at half volume,
    /// and answers true.
    [[nodiscard]] bool Damage();

    engine::Ref<engine::Rigidbody> rb;
    float timer = 0;  ///< scaled seconds since the throw
    bool isAlive = false;
    bool reqJump = false;

  protected:
    void onPhysicsStep() override;
    void onUpdate() override;

  private:
    engine::Rigidbody* body();
    void release();
};

}  // namespace game
