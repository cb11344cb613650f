#pragma once
/// What the hand-placed moving targets share: waiting for play, advancing along
/// world -Z on a kinematic rigid body (optionally weaving on a sine wave), and on
/// death becoming a free body flung from the hit point, with the stage cleared
/// 0.5 s later. Such targets are never registered: killing any of them clears
/// the stage. Derived targets add motion on top of the advance through the
/// `onAdvance` / `applyExtraMotion` pair.

#include "engine/core/EnumNames.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/targets/TargetBase.h"

namespace engine {
class Rigidbody;
}

namespace game {

class TarMoveBase : public TargetBase {
  public:
    enum class eStatus { Init = 0, Move = 1, Death = 2, End = 3 };
    static inline const engine::EnumNames eStatusNames{{"Init", 0}, {"Move", 1}, {"Death", 2}, {"End", 3}};

    /// Seconds from death to the clear.
    static constexpr float DeathTime = 0.5f;
    static constexpr float ExplForce = 15000.0f;
    static constexpr float ExplRadius = 3.0f;

    static void reflect(engine::TypeBuilder<TarMoveBase>& t);

    /// The last hit took the life: free the body, stop it and fling it from `hitPos`.
    void Death(engine::Vec3 hitPos) override;

    eStatus GetStatus() const { return status; }

    // Designer values.
    engine::Ref<engine::Rigidbody> rb;  ///< the target's body; kinematic while advancing
    float speedZ = 1;                   ///< advance speed along -Z, units per second
    float ampX = 0;                     ///< weave amplitude, units; 0 = straight
    float angRatio = 0;                 ///< weave phase advance, × pi radians per second

  protected:
    /// `kind` names the concrete target in log lines; it must outlive the component.
    explicit TarMoveBase(const char* kind) : kind_(kind) {}

    void onStart() override;
    void onUpdate() override;
    void onPhysicsStep() override;

    /// Called each advancing frame right after the next position was requested
    /// (`requestedPosition()`), with the target's body and the frame time.
    virtual void onAdvance(engine::Rigidbody& /*body*/, float /*dt*/) {}
    /// Called each physics step after the requested move and before the
    /// explosion force, to apply whatever `onAdvance` requested.
    virtual void applyExtraMotion(engine::Rigidbody& /*body*/) {}

    /// The position requested for the next physics step.
    engine::Vec3 requestedPosition() const { return toPos; }

  private:
    void moveUpdate(float dt);
    void deathUpdate(float dt);

    const char* kind_;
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
