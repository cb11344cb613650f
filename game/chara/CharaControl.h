#pragma once
/// A running character of the runner course: a physics body that runs towards
/// world +Z, slides sideways along drawn lines, falls off edges, lands, is
/// knocked back or knocked out ("Futtobi"), and finally stops. One type serves
/// the player's runner and the rivals (`RivalControl` derives from it); which
/// one follows from the object's layer at its first frame (`IsPlayer`).
///
/// Call order: each frame decides and raises requests (`reqJump`, `reqSetPos`,
/// `reqKnockBack` with `jumpVel`, `setPos`, `knockBackDir`); the next physics
/// step drives the body by status and carries out at most one request, in that
/// order, so a losing request waits for a later step. The frame never moves
/// the body itself; it only zeroes the velocity where a status change says so.
/// Nothing happens while `GameManager::IsReady` is false.
///
/// Template contract: a dynamic rigid body with frozen rotation and a collider
/// (`colli`) on the root, an Animator with the controller `runner` (its
/// conventions: `RunnerAnim`; footstep events call `RequestAnimEff`), the
/// visible body `meshObj`, and the head and foot transforms. The main camera
/// carries `CameraControl`.
///
/// Units: world units, seconds; speeds in units per second. Contacts decide by
/// the other object's layer ("Ground", "Line", "Land", "Obstacle", "Npc",
/// "Player"); a character is never destroyed here: a finished one stays in
/// `None`.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsListener.h"
#include "game/chara/RunnerAnim.h"

namespace engine {
class Collider;
class GameObject;
class ParticleSystem;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class CameraControl;

class CharaControl : public engine::Component, public engine::PhysicsListener, public RunnerAnim {
  public:
    enum class eStatus {
        Idle = 0,
        Run = 1,
        Slide = 2,
        JumpStart = 3,
        JumpAir = 4,
        KnockBack = 5,
        Futtobi = 6,
        Landing = 7,
        Fall = 8,
        Lose = 9,
        End = 10,
        None = 11,
    };
    static const engine::EnumNames StatusNames;

    /// Player's run power; also the base of the gem formula.
    static constexpr int InitRunPower = 12;
    /// Rival run power at level 1, and at any other level.
    static constexpr int InitRunPowerNpc1 = 10;
    static constexpr int InitRunPowerNpc2 = 11;
    /// Top speed per unit of run power.
    static constexpr float RunUnit = 0.25f;
    /// Forward acceleration, units per second squared.
    static constexpr float Acc = 2.0f;
    /// Sideways speed while sliding.
    static constexpr float SlideSpeed = 10.0f;
    static constexpr int InitJumpPower = 10;
    /// Vertical take-off speed per unit of jump power.
    static constexpr float JumpUnit = 0.5f;
    /// Depth of one landing area, for confetti.
    static constexpr float AreaUnit = 10.0f;
    /// Factor on driven speeds and knock-back while in water.
    static constexpr float WaterDampen = 0.6f;
    static void reflect(engine::TypeBuilder<CharaControl>& t);

    // ---- read by other components ----
    eStatus Status() const { return status; }
    /// Forward speed (`speed`), not the body's.
    float Speed() const { return speed; }
    float JumpLength() const { return jumpLength; }
    /// Magnitude of the body's velocity; 0 before the body is fetched.
    float GetSpeed() const;
    engine::Vec3 GetVelocity() const;
    int GetPickedCoin() const { return pickedCoin; }
    /// True until the character is knocked out.
    bool IsAlive() const { return !isDead; }
    /// The character has reached the goal (`GoalIn`).
    bool IsGoalIn() const { return goalIn; }
    bool OnJumpBoard() const { return onJumpBoard; }
    void SetOnJumpBoard(bool on) { onJumpBoard = on; }

    // ---- commands ----
    /// Starts a fall (a zero take-off), only from `Run`.
    void Fall();
    /// Slides sideways to `tarpos` (snapping to its Z) along drawn line `lineno`.
    /// A call repeating the line being slid along only forgets that line.
    void ForceSlide(engine::Vec3 tarpos, int lineno);
    /// Does nothing: nothing in this game starts a jump.
    void JumpStart() {}
    /// Knocks the character out: hidden, collider off, body kinematic, animation
    /// frozen. `point` is the world point of impact (unused). A second call is ignored.
    void Futtobi(engine::Vec3 point);
    /// Pushes the character along world direction `dir` in the next physics step
    /// (6 units per second, 3.6 in water); `kbLevel` 0 is a light knock.
    void KnockBack(engine::Vec3 dir, int kbLevel);
    /// Enters (`flg`) or leaves water whose surface is at world height `h`.
    void SetInWater(bool flg, float h);
    /// One more gem: top speed (InitRunPower + gems) × RunUnit.
    void PickGem();
    /// One more coin from world point `pos`: flying coin now, HUD count 0.5 s later.
    void PickCoin(engine::Vec3 pos);
    /// The character reached the goal; nothing here, rivals override it.
    virtual void GoalIn() {}
    /// Animation event: a footstep puff under the foot "footstep_l" or "footstep_r".
    void RequestAnimEff(std::string strKind);

    // ---- editor data ----
    /// The visible body, hidden on knock-out.
    engine::Ref<engine::GameObject> meshObj;
    /// The body collider, disabled on knock-out.
    engine::Ref<engine::Collider> colli;
    /// The head; the leader crown sits relative to it.
    engine::Ref<engine::Transform> trnsHead;

    // ---- state ----
    eStatus status = eStatus::Idle;
    engine::Ref<engine::Rigidbody> rb;
    float maxSpeed = 0;
    float speed = 0;
    float accel = Acc;
    /// Seconds in the current status; 0 on every status change.
    float timer = 0;
    engine::Vec3 jumpVel{0};
    int jumpPower = InitJumpPower;
    engine::Vec3 jumpStartPos{0};
    float jumpLength = 0;
    /// Jump strength factor; nothing changes it from 0.
    float takeOffPower = 0;
    /// Drive direction: X selects sideways motion, Z scales forward motion.
    engine::Vec3 moveVec{0, 0, 1};
    engine::Vec3 knockBackDir{0};
    int pickedCoin = 0;
    int pickedGem = 0;
    /// Water surface height + 0.02.
    float waterHeight = 0;
    engine::Ref<engine::GameObject> effWaterRing;
    engine::Ref<engine::GameObject> effAir;
    engine::Ref<engine::ParticleSystem> effAirParticle;
    int orgLayer = 0;
    /// World X at which a slide ends.
    float tarX = 0;
    engine::Vec3 setPos{0};
    /// Serial of the drawn line being slid along; -1 when none.
    int slidLineNo = -1;
    engine::Ref<CameraControl> cameraCtrl;
    /// The object's layer at the first frame is "Player".
    bool IsPlayer = false;
    bool reqSetPos = false;
    bool reqJump = false;
    bool reqKnockBack = false;
    bool onJumpBoard = false;
    /// Set by a landing contact, consumed by the airborne statuses.
    bool isLanding = false;
    /// Enables jump measuring; nothing sets it.
    bool isJumped = false;
    /// The landing animation finished and confetti was launched.
    bool landingEnd = false;
    bool isInWater = false;
    /// The last fall landed on "Land".
    bool doNotjump = false;
    bool isDead = false;

  protected:
    void onStart() override;
    void onUpdate() override;
    void onPhysicsStep() override;
    void onCollisionEnter(const engine::Collision& collision) override;

    /// Changes status with its animator cue; resets `timer`.
    void setStatus(eStatus next);
    /// The per-frame work of `End`: `None` after 1.2 s.
    virtual void endUpdate();
    /// Called by the run step once `goalIn` is set; does nothing here.
    virtual void inputJump() {}

    /// Rival level; 0 unless `RivalControl::SetLevel` sets it before the first frame.
    int level = 0;
    /// Set by `RivalControl::GoalIn`.
    bool goalIn = false;

  private:
    void runUpdate(float dt);
    void slideUpdate();
    void jumpStartUpdate();
    void jumpAirUpdate(float dt);
    void landingUpdate(float dt);
    void fallUpdate();
    void loseUpdate(float dt);
    void launchConfetti();
    void driveBody();
    void applyOneRequest();
    bool aheadOnSameLine(const engine::GameObject& other) const;
    void setAnimSpeed(float s);
    void setStatusDirect(eStatus next);
    engine::Routine updateCoinText();
};

}  // namespace game
