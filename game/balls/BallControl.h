#pragma once
/// A ball of the runner course. A loose ball ("Ball" layer) that touches a rope
/// (layer "Rope") hooks onto it with a hinge joint at the contact point; one
/// that touches a hanging ball (layer "BallHolding") that carries nothing yet
/// hooks onto that ball, so balls hang in chains. A hanging ball moves to the
/// layer "BallHolding".
///
/// A joint breaks when overloaded (its break force is `brkForce` plus up to
/// 100, halved on a ball), when `Damage` is called, when the ball it hangs from
/// is lost, or when the goal block carries the ball into the goal (`GoalIn`).
/// A ball that breaks loose outside the goal pops up and is returned to the
/// pool `EndTime` seconds later; one carried into the goal is pushed into it,
/// and once it lies still in the goal hole its height is recorded.
///
/// Pooled: the requester takes a ball from `ObjectPool` and calls `Restart` at
/// once; a ball placed in a scene restarts itself at its first frame. The template carries `rb` (dynamic) and
/// a solid collider on the same object. Velocity changes asked for in frame or contact handlers are applied
/// once, in the next physics step (spout, then goal push, then pop-up).
///
/// Lost (status `End`): below `LimitY` unless carried into the goal, or behind
/// `GameManager::BallCullZ` (Z below it); a loose ball reaching the goal block
/// (`KillBall`, gone in the next frame). When a ball is lost, the ball hanging
/// from it breaks loose in the next physics step, so chains fall apart from the
/// top.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsListener.h"

namespace engine {
class HingeJoint;
class Rigidbody;
}  // namespace engine

namespace game {

class BallControl : public engine::Component, public engine::PhysicsListener {
  public:
    /// `Expl` is never entered; it keeps the numbering of stored data.
    enum class eStatus { Idle = 0, Holding = 1, Expl = 2, GoalIn = 3, End = 4 };
    static const engine::EnumNames eStatusNames;

    /// World height below which a ball not carried into the goal is lost.
    static constexpr float LimitY = -15.0f;
    /// Seconds from loss to return to the pool.
    static constexpr float EndTime = 1.5f;

    static void reflect(engine::TypeBuilder<BallControl>& t);
    ~BallControl() override;

    /// Readies a ball just taken from the pool: number `totalNo`, loose, in the
    /// layer "Ball", still, every flag and tally cleared, any joint on the ball
    /// destroyed. `isSpout` makes it leap up (about 8 to 8.8 units per second)
    /// in its next physics step.
    void Restart(int totalNo, bool isSpout);
    /// Loses the ball at once: it goes back to the pool in its next frame.
    void KillBall();
    /// Carries a hanging ball into the goal: its joint breaks in the next
    /// physics step and the ball is pushed down and forward. Nothing without a joint.
    void GoalIn();
    /// The ball has entered the goal hole.
    void HoleIn();
    /// A hazard's hit: a hanging ball's joint breaks under its own weight in the
    /// next physics step. Nothing without a joint.
    void Damage();

    eStatus Status() const { return status; }
    /// The ball's joint while it hangs, or nullptr.
    engine::HingeJoint* Joint() const;
    /// The ball this one hangs from, or nullptr (also once that ball restarted).
    BallControl* HangingBall() const;
    bool IsGoalIn() const { return isGoalIn; }
    bool IsHoleIn() const { return isHoleIn; }

    // ---- scene-editor values ----
    engine::Ref<engine::Rigidbody> rb;
    /// Base break force of the ball's joint, newtons.
    float brkForce = 50000;

    // ---- public state ----
    /// The ball's number, given by `Restart`.
    int UniqueId = 0;
    /// Lowest resting height recorded in the goal hole; 0 after `Restart`.
    float GoalPosY = 0;
    /// Another ball hangs from this one (a hanging ball carries at most one).
    bool IsHanged = false;

  protected:
    void onCreate() override;
    void onStart() override;
    void onPhysicsStep() override;
    void onUpdate() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void onJointBreak(float force) override;

  private:
    void setStatus(eStatus next);
    void hookOn(const engine::Collision& collision);
    void reHook(const engine::Collision& collision);
    /// Forgets the ball this one hung from, and frees it for another ball.
    void letGoOfHangingBall();
    void destroyJoint();
    void lossCheck();
    void endUpdate(float dt);
    void goalInUpdate(float dt);
    void holdingUpdate();
    float randomBreakForce() const;

    eStatus status = eStatus::Idle;
    engine::Ref<engine::HingeJoint> myJnt;
    engine::Ref<BallControl> hangingBall;
    /// `UniqueId` of `hangingBall` when this ball hooked onto it: a pooled ball
    /// restarted since is another ball.
    int hangingBallId = 0;
    int layerRope = -1;
    int layerBall = -1;
    int layerBallHolding = -1;
    /// Seconds in the current status (`End`, `GoalIn`).
    float timer = 0;
    bool reqSpout = false;
    bool isGoalIn = false;
    bool isHoleIn = false;
    bool reqAcc = false;
    bool reqDamage = false;
    /// Counted among the balls whose joints' memory is kept ready.
    bool counted = false;
};

}  // namespace game
