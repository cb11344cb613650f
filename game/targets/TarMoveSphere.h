#pragma once
/// A rolling ball target placed by hand: once play begins it advances along
/// world -Z on its kinematic rigid body (optionally weaving), rolling at
/// 30 × `speedZ` degrees per second. When its life runs out it becomes a free
/// body, is flung from the hit point, and 0.5 s later the stage is cleared. It is
/// never registered: killing any moving target clears the stage.

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/targets/TargetBase.h"

namespace engine {
class Rigidbody;
}

namespace game {

class TarMoveSphere : public TargetBase {
  public:
    enum class eStatus { Init = 0, Move = 1, Death = 2, End = 3 };

    /// Seconds from death to the clear.
    static constexpr float DeathTime = 0.5f;
    static constexpr float ExplForce = 15000.0f;
    static constexpr float ExplRadius = 3.0f;
    /// Roll rate per unit of speed, degrees per second.
    static constexpr float RollRate = 30.0f;

    static void reflect(engine::TypeBuilder<TarMoveSphere>& t);

    /// The last hit took the life: free the body and fling it from `hitPos`.
    void Death(engine::Vec3 hitPos) override;

    eStatus GetStatus() const { return status; }

    // Designer values.
    engine::Ref<engine::Rigidbody> rb;  ///< the target's body; kinematic while advancing
    float speedZ = 1;                   ///< advance speed along -Z, units per second
    float ampX = 0;                     ///< weave amplitude, units; 0 = straight
    float angRatio = 0;                 ///< weave phase advance, × pi radians per second

  protected:
    void onStart() override;
    void onUpdate() override;
    void onPhysicsStep() override;

  private:
    void moveUpdate(float dt);
    void deathUpdate(float dt);

    eStatus status = eStatus::Init;
    float timer = 0;
    float theta = 0;
    float orgX = 0;
    engine::Vec3 toPos{0};
    bool reqMove = false;
    engine::Quat toRot = engine::kIdentity;
    bool reqRot = false;
    engine::Vec3 prePos{0};
    engine::Vec3 explPos{0};
    bool reqExpl = false;
};

}  // namespace game
