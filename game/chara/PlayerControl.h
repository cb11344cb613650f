#pragma once
/// The joystick-steered runner body. The on-screen floating joystick sets the
/// direction the body's horizontal velocity is pulled towards (at 8.5 units
/// per second) and turns the body to face it; a constant push drives it along
/// world +Z (600 N, 1200 N once `GoalIn`) and a downward force of 1000 N keeps
/// it on the ground. A body that drops below Y −10 ends the stage in game over
/// (`GameManager::GameOver(0.1)`), once.
///
/// Call order: each frame reads the stick and raises requests; the next
/// physics step applies them, only while `GameManager::IsReady` (requests
/// raised before play stay raised; several frames between two steps collapse
/// into one request). A knock-back pauses the stick and the fall-out test for
/// 0.5 s. Independent of `CharaControl`: no status machine, only flags.
///
/// Needs a Rigidbody on its object and, in the scene, the object "CanvasInput"
/// with the child "Floating Joystick" carrying the engine's FloatingJoystick.
/// Without a joystick the body runs straight on. An Animator on or under the
/// body, if any, is shown the body's speed as "Spd_f" each frame, so the
/// runner's legs follow its pace.

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/FloatingJoystick.h"

namespace game {

class PlayerControl : public engine::Component {
  public:
    /// Velocity change of a knock-back, units per second.
    static constexpr float KnockBackSpeed = 9.0f;

    static void reflect(engine::TypeBuilder<PlayerControl>& t);

    /// Magnitude of the body's velocity (0 without a body).
    float GetSpeed() const;
    /// A knock-back along `dir` (world, normally of length 1) in the next ready physics step.
    void KnockBack(engine::Vec3 dir);
    /// The goal was reached: the stick is ignored and the forward push doubles, for good.
    void GoalIn();

    const int hsSpeed = engine::Animator::stringToHash("Spd_f");

    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::FloatingJoystick> stick;
    engine::Ref<engine::Animator> anim;
    engine::Vec3 dir{0};  ///< wanted direction (stick horizontal, 0, stick vertical)
    engine::Quat toRot = engine::kIdentity;
    float timer = 0;  ///< seconds since the knock-back began
    engine::Vec3 knockBackDir{0};
    bool reqPos = false;
    bool reqRot = false;
    bool reqKnockBack = false;
    bool isGoalIn = false;
    bool isKnockBack = false;
    bool isGameOver = false;

  protected:
    void onStart() override;
    void onUpdate() override;
    void onPhysicsStep() override;

  private:
    void readStick(float dt);
};

}  // namespace game
