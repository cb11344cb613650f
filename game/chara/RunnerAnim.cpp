/*
 * Turns a runner's speed and footstep events into animator settings and effect requests, doing
 * nothing where the animator, foot or effect manager is absent.
 */
#include "game/chara/RunnerAnim.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "game/feedback/EffectManager.h"

namespace game {

void RunnerAnim::FollowSpeed(float speed, const RunRates& rates) {
    if (!anim) return;
    anim->setFloat(hsSpeed, speed);
    // With Running, speed 4 in Run2 plays at 4 − 3 = 1, while speed 3.2 gives 0.2 and is raised to
    // 0.8.
    if (animState.shortNameHash == hsRun1)
        anim->setSpeed(std::clamp(speed, rates.run1Min, rates.run1Max));
    else if (animState.shortNameHash == hsRun2)
        anim->setSpeed(std::clamp(speed - RunThreshold, rates.run2Min, rates.run2Max));
}

void RunnerAnim::Footstep(std::string_view kind, const engine::Transform& body) const {
    const engine::Transform* foot = kind == "footstep_l"   ? trnsFootL.get()
                                    : kind == "footstep_r" ? trnsFootR.get()
                                                           : nullptr;
    if (!foot) return;
    EffectManager* fx = EffectManager::Instance();
    if (!fx) return;
    const engine::Vec3 f = foot->position();
    // Taking Y from the body keeps the puff level even if the foot is lifted.
    fx->Request(EffectManager::ID::LandingS, {f.x, body.position().y, f.z}, body.rotation());
}

}  // namespace game
