#pragma once
/// A self-steering runner: runs along world +Z at a random top speed, looks
/// ahead at intervals with sphere casts and swerves left or right around what
/// it finds, is knocked back by obstacles and characters it runs into from the
/// front, falls off edges, and removes itself 0.3 s after dropping below sea
/// level (with one splash). Not a `CharaControl`: no line slides, no pick-ups,
/// no leader tracking; it shares the runner's animator conventions (`RunnerAnim`).
///
/// Nothing happens in a frame before `GameManager::IsReady`. Frames decide,
/// physics steps drive: in `Run` and `Stop` each step sets the velocity
/// (`moveVec` X × 2.5 sideways, `moveVec` Z × `speed` forward, × 0.65 in
/// water); a knock-back is one velocity change in the next step.
///
/// Look-ahead (in `Run`, every `checkIntvl` seconds): probe A straight ahead
/// (5 units) from 1 above the feet. Nothing: run straight. A hit at H: probe B
/// towards H + 1.5 right; blocked → swerve left; else probe C straight down
/// 2 units from H + 1.5 right: floor → swerve right, none → left. After the
/// first obstacle the interval is 0.5 s for good.
///
/// Needs a Rigidbody and a solid collider on its own object, and an Animator
/// on it or below it with the runner's states ("Idle", "Run1", "Run2",
/// "JumpAir", ...).

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsListener.h"
#include "engine/physics/Rigidbody.h"
#include "game/chara/RunnerAnim.h"

namespace game {

class NpcControl : public engine::Component, public engine::PhysicsListener, public RunnerAnim {
  public:
    enum class eStatus {
        Idle = 0,
        Run = 1,
        JumpStart = 2,
        JumpAir = 3,
        KnockBack = 4,
        Landing = 5,
        Fall = 6,
        Stop = 7,
        End = 8,
        Delete = 9,
        None = 10,
    };
    static inline const engine::EnumNames eStatusNames{
        {"Idle", 0}, {"Run", 1},  {"JumpStart", 2}, {"JumpAir", 3}, {"KnockBack", 4}, {"Landing", 5},
        {"Fall", 6}, {"Stop", 7}, {"End", 8},       {"Delete", 9},  {"None", 10}};

    /// Factor on driven speeds and knock-backs in water.
    static constexpr float WaterDampen = 0.65f;

    static void reflect(engine::TypeBuilder<NpcControl>& t);

    /// Matters only before the first frame: 1 picks the slower speed range.
    void SetLevel(int lv) { level = lv; }
    /// Knocked back along `dir` in the next physics step (9, or 6.3 for
    /// `kbLevel` 0; × 0.65 in water); the forward speed halves.
    void KnockBack(engine::Vec3 dir, int kbLevel);
    /// At the goal: the runner meets only the floor from now on and is counted
    /// in `GameManager::GoalChara`; the first one disables the jump line.
    void Goalin();
    /// Slows to a halt (`Stop`, then `End`).
    void GoalExit();
    /// Enters (`flg`) or leaves water whose surface is at height `h`; a ring
    /// effect follows the runner on the surface while it is in.
    void SetInWater(bool flg, float h);
    /// Animation event: a footstep puff under "footstep_l" or "footstep_r".
    void RequestAnimEff(std::string strKind);
    /// Leaves `Run` for `Fall`; nothing in any other status.
    void Fall();
    /// A sphere cast of radius 0.3; on a hit `hitPos` is the point, else (0, 0, 0).
    bool CheckRay(engine::Vec3 startPos, engine::Vec3 dir, float dist, int layerMask,
                  engine::Vec3& hitPos) const;

    eStatus GetStatus() const { return status; }

    // Designer values.
    int level = 1;

    // State.
    eStatus status = eStatus::Idle;
    engine::Ref<engine::Rigidbody> rb;
    float maxSpeed = 0;
    float speed = 0;
    float accel = 2;
    float timer = 0;  ///< seconds in the status; the look-ahead clock in `Run`
    engine::Vec3 moveVec{0, 0, 1};
    engine::Vec3 knockBackDir{0};
    int knockBackLevel = 0;
    int grndCheckMask = 0;  ///< layer bits: "Default", "Ground"
    int rayCheckMask = 0;   ///< layer bits: "Default", "Obstacle", "Gimmick"
    float checkIntvl = 0;
    float waterHeight = 0;
    engine::Ref<engine::GameObject> effWaterRing;
    bool isInWater = false;
    bool isLanding = false;
    bool reqKnockBack = false;

  protected:
    void onStart() override;
    void onUpdate() override;
    void onPhysicsStep() override;
    void onCollisionEnter(const engine::Collision& collision) override;

  private:
    void setStatus(eStatus next);
    void runUpdate(float dt);
    void lookAhead();
    void fallUpdate();
    void stopUpdate(float dt);
    void splash(bool big);
};

}  // namespace game
