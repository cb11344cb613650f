#pragma once
/// A sliding wall target placed by hand: the twin of `TarMoveSphere` without
/// the rolling. Advances along world -Z on its kinematic rigid body (optionally
/// weaving); on death it becomes a free body flung from the hit point, and 0.5 s
/// later the stage is cleared. Never registered.

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/targets/TargetBase.h"

namespace engine {
class Rigidbody;
}

namespace game {

class TarMoveWall : public TargetBase {
  public:
    enum class eStatus { Init = 0, Move = 1, Death = 2, End = 3 };

    static constexpr float DeathTime = 0.5f;
    static constexpr float ExplForce = 15000.0f;
    static constexpr float ExplRadius = 3.0f;

    static void reflect(engine::TypeBuilder<TarMoveWall>& t);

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
    engine::Vec3 explPos{0};
    bool reqExpl = false;
};

}  // namespace game
