/*
 * Runs a barrel from lit to destroyed. The damage calls all end in `setHit`, which only sets the
 * status and the fuse; the per-frame update burns the fuse down and, once it is below 0, `explode`
 * makes the effect and the blast and destroys the object.
 */
#include "game/gimmicks/GmkBarrel.h"

#include "engine/core/Engine.h"
#include "game/core/ObjectPool.h"
#include "game/feedback/EffectManager.h"
#include "game/gimmicks/GmkExplosion.h"
#include "game/stage/GameManager.h"

namespace game {

namespace {
constexpr float FuseTime = 0.5f;
constexpr float BlastHeight = 0.5f;
}  // namespace

void GmkBarrel::reflect(engine::TypeBuilder<GmkBarrel>& t) {
    t.enumField("status", &GmkBarrel::status, eStatusNames);
    QUIVER_FIELD(t, GmkBarrel, timer);
    t.method("Damage", &GmkBarrel::Damage);
    t.method("ExplDamage", &GmkBarrel::ExplDamage);
    t.method("setHit", &GmkBarrel::setHit);
}

void GmkBarrel::onStart() { status = eStatus::Idle; }

void GmkBarrel::Damage() {
    const GameManager* gm = GameManager::Instance();
    if (gm && gm->IsClear) return;
    setHit(true);
}

void GmkBarrel::ExplDamage() { setHit(true); }

void GmkBarrel::setHit(bool is_immediate) {
    status = eStatus::Hit;
    timer = is_immediate ? 0 : FuseTime;
}

void GmkBarrel::onUpdate() {
    if (status != eStatus::Hit) return;
    timer -= engine().time().deltaTime();
    // An immediate hit leaves `timer` at 0, so the next update with a positive delta sets the
    // barrel off (0 - 0.02 = -0.02), while a zero delta keeps it waiting.
    if (timer >= 0) return;
    explode();
}

void GmkBarrel::explode() {
    // Leaving `Hit` first makes a later `onUpdate` return early.
    status = eStatus::End;
    const engine::Transform& tr = transform();
    if (EffectManager* fx = EffectManager::Instance())
        fx->Request(EffectManager::ID::Explosion, tr.position() + engine::Vec3{0, BlastHeight, 0},
                    engine::kIdentity);
    const GameManager* gm = GameManager::Instance();
    if (gm && gm->prefabExpl) {
        // The blast follows the barrel's own axes; the effect above always points up.
        const engine::Vec3 at = tr.transformPoint({0, BlastHeight, 0});
        engine::GameObject* obj =
            ObjectPool::instance()->GetPooledObject(gm->prefabExpl, at, engine::kIdentity);
        // A reused blast still holds the radius and the damaged enemies of its last run; `Restart`
        // clears both.
        if (GmkExplosion* blast = obj ? obj->getComponent<GmkExplosion>() : nullptr)
            blast->Restart(GmkExplosion::MaxRadius);
    } else {
        engine().log().error("GmkBarrel on " + gameObject().name() + ": GameManager.prefabExpl is empty");
    }
    engine().world().destroy(gameObject());
}

QUIVER_REGISTER_COMPONENT(GmkBarrel)

}  // namespace game
