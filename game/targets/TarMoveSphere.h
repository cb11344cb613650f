#pragma once
/// A rolling ball target placed by hand: once play begins it advances along
/// world -Z on its kinematic rigid body (optionally weaving), rolling at
/// 30 × `speedZ` degrees per second. When its life runs out it becomes a free
/// body, is flung from the hit point, and 0.5 s later the stage is cleared. It is
/// never registered: killing any moving target clears the stage.

#include "engine/core/Math.h"
#include "game/targets/TarMoveBase.h"

namespace game {

class TarMoveSphere : public TarMoveBase {
  public:
    /// Roll rate per unit of speed, degrees per second.
    static constexpr float RollRate = 30.0f;

    TarMoveSphere() : TarMoveBase("TarMoveSphere") {}

    static void reflect(engine::TypeBuilder<TarMoveSphere>& t);

    /// As the base, and the spin stops too.
    void Death(engine::Vec3 hitPos) override;

  protected:
    void onStart() override;
    void onAdvance(engine::Rigidbody& body, float dt) override;
    void applyExtraMotion(engine::Rigidbody& body) override;

  private:
    engine::Quat toRot = engine::kIdentity;
    bool reqRot = false;
    engine::Vec3 prePos{0};
};

}  // namespace game
