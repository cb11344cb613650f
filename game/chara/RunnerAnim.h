#pragma once
/// The animator of a running character of the course and the conventions of
/// its controller `runner`: the name ids of its parameter and states, the
/// cross-fade that enters each movement, how the run clips' playback rate
/// follows the forward speed, and the puff of its footstep events.
///
/// A runner derives from it; the runner sets `anim` (which may stay empty:
/// then nothing here drives an animator) and reads `animState` at the start
/// of its frame. The runner's type registers the fields.

#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}  // namespace engine

namespace game {

class RunnerAnim {
  public:
    /// Float parameter: the forward speed, units per second.
    static constexpr int hsSpeed = engine::Animator::stringToHash("Spd_f");
    static constexpr int hsRun1 = engine::Animator::stringToHash("Run1");
    static constexpr int hsRun2 = engine::Animator::stringToHash("Run2");
    static constexpr int hsJumpStart = engine::Animator::stringToHash("JumpStart");
    static constexpr int hsJumpAir = engine::Animator::stringToHash("JumpAir");
    static constexpr int hsIdle = engine::Animator::stringToHash("Idle");
    static constexpr int hsLanding = engine::Animator::stringToHash("Landing");

    /// Speed subtracted for the playback rate of the fast run clip ("Run2").
    static constexpr float RunThreshold = 3.0f;

    /// The playback rates the run clips keep within.
    struct RunRates {
        float run1Min, run1Max, run2Min, run2Max;
    };
    /// While speeding up or running.
    static constexpr RunRates Running{0.6f, 1.2f, 0.8f, 1.5f};
    /// While slowing to a stop.
    static constexpr RunRates Slowing{0.6f, 1.5f, 1.0f, 1.7f};

    // ---- editor data ----
    /// The feet, under which footstep puffs rise.
    engine::Ref<engine::Transform> trnsFootL;
    engine::Ref<engine::Transform> trnsFootR;

    // ---- state ----
    engine::Ref<engine::Animator> anim;
    /// What `anim` played when the frame began.
    engine::AnimatorStateInfo animState;

  protected:
    /// Sets "Spd_f" to `speed`; in a run state the playback rate is `speed`
    /// ("Run1") or `speed` − RunThreshold ("Run2"), clamped to `rates`.
    void FollowSpeed(float speed, const RunRates& rates);

    /// The cross-fade into status `next` from `current`, for a status enumeration
    /// with the runner's movements (`Idle`, `JumpStart`, `JumpAir`, `Fall`,
    /// `Landing`); other statuses show no change. Leaving `JumpStart` for
    /// `JumpAir` keeps the take-off clip, which runs into the air clip itself.
    template <class Status>
    void Enter(Status current, Status next) {
        if (!anim) return;
        switch (next) {
            case Status::Idle:
                anim->crossFadeInFixedTime(hsIdle, 0.1f);
                break;
            case Status::JumpStart:
                anim->crossFadeInFixedTime(hsJumpStart, 0.2f);
                anim->setSpeed(1);
                break;
            case Status::JumpAir:
                if (current != Status::JumpStart) anim->crossFadeInFixedTime(hsJumpAir, 0.2f);
                break;
            case Status::Fall:
                anim->crossFadeInFixedTime(hsJumpAir, 0.2f);
                break;
            case Status::Landing:
                anim->crossFadeInFixedTime(hsLanding, 0.2f);
                anim->setSpeed(1);
                anim->setFloat(hsSpeed, 0);
                break;
            default:
                break;
        }
    }

    /// The footstep event `kind` ("footstep_l" or "footstep_r"): a small puff
    /// under that foot at the height and turn of `body`; nothing for another
    /// kind or a foot not set.
    void Footstep(std::string_view kind, const engine::Transform& body) const;
};

}  // namespace game
