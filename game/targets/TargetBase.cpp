/*
 * Turns a hit into smoke, vibration and lost life, with `Damage` handing over to the virtual
 * `Death` once the life is used up.
 */
#include "game/targets/TargetBase.h"

#include "game/feedback/EffectManager.h"
#include "game/feedback/Vibration.h"
#include "game/stage/GameManager.h"

namespace game {

void TargetBase::reflect(engine::TypeBuilder<TargetBase>& t) {
    QUIVER_FIELD(t, TargetBase, lifeMax);
    QUIVER_FIELD(t, TargetBase, life);
}

void TargetBase::onStart() { life = lifeMax; }

bool TargetBase::Damage(engine::Vec3 hitPos, engine::Vec3 hitNorm, int dmgVal) {
    const GameManager* gm = GameManager::Instance();
    if ((gm && gm->IsClear) || life <= 0) return false;
    if (EffectManager* fx = EffectManager::Instance())
        fx->Request(EffectManager::ID::SmokeS, hitPos, engine::lookRotation(hitNorm));
    Vibration::Hit();
    // Life may drop past zero (1 - 3 = -2), hence `<=` in both tests; the guard above then stops a
    // later hit from calling `Death` again.
    life -= dmgVal;
    if (life <= 0) Death(hitPos);
    return true;
}

void TargetBase::Death(engine::Vec3) {
    if (GameManager* gm = GameManager::Instance()) gm->StageEnd();
}

QUIVER_REGISTER_COMPONENT(TargetBase)

}  // namespace game
