#pragma once
/// The animator conventions every running character of the course follows
/// (the controller `runner`): the name ids of its parameter and states, the
/// cross-fade that enters each movement, how the run clips' playback rate
/// follows the forward speed, and the puff of its footstep events.
///
/// A runner derives from it for the ids; every call takes the runner's
/// animator, which may be null (then the call does nothing to it).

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

    /// Sets "Spd_f" to `speed`; in a run state (`state`, read this frame) the
    /// playback rate is `speed` ("Run1") or `speed` − RunThreshold ("Run2"),
    /// clamped to `rates`.
    static void FollowSpeed(engine::Animator* anim, const engine::AnimatorStateInfo& state, float speed,
                            const RunRates& rates);

    /// The cross-fade into status `next` from `current`, for a status enumeration
    /// with the runner's movements (`Idle`, `JumpStart`, `JumpAir`, `Fall`,
    /// `Landing`); other statuses show no change. Leaving `JumpStart` for
    /// `JumpAir` keeps the take-off clip, which runs into the air clip itself.
    template <class Status>
    static void Enter(engine::Animator* anim, Status current, Status next) {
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
    static void Footstep(std::string_view kind, const engine::Ref<engine::Transform>& footL,
                         const engine::Ref<engine::Transform>& footR, const engine::Transform& body);
};

}  // namespace game
