/*
 * Turns an effect identifier into a running particle object. The immediate requests go through
 * take, which looks the template up in FxList and gets a placed object from the pool, and then
 * through play, which starts its ParticleBase. A null from the lookup or the pool passes through
 * both, so the caller gets nullptr. Delayed requests wait in a routine and then follow the same
 * path.
 */
#include "game/feedback/EffectManager.h"

#include "engine/core/Engine.h"
#include "game/core/ObjectPool.h"
#include "game/feedback/IdMapCodec.h"
#include "game/feedback/ParticleBase.h"

namespace game {

void EffectManager::reflect(engine::TypeBuilder<EffectManager>& t) {
    QUIVER_FIELD(t, EffectManager, FxConfettiC_);
    QUIVER_FIELD(t, EffectManager, FxConfettiR_);
    QUIVER_FIELD(t, EffectManager, FxExplosion_);
    QUIVER_FIELD(t, EffectManager, FxSmokeS_);
    QUIVER_FIELD(t, EffectManager, FxSmokeS_Red_);
    QUIVER_FIELD(t, EffectManager, FxList);
}

// An empty template field still gets an entry, so the map is never empty after this and GetPrefab
// does not build it again. The entries are copies: a template field changed later does not show in
// FxList until the next build.
void EffectManager::buildFxList() {
    FxList.clear();
    FxList.reserve(static_cast<size_t>(ID::Max));
    FxList.emplace(static_cast<int>(ID::ConfettiC), FxConfettiC_);
    FxList.emplace(static_cast<int>(ID::ConfettiR), FxConfettiR_);
    FxList.emplace(static_cast<int>(ID::Explosion), FxExplosion_);
    FxList.emplace(static_cast<int>(ID::SmokeS), FxSmokeS_);
    FxList.emplace(static_cast<int>(ID::SmokeS_Red), FxSmokeS_Red_);
}

void EffectManager::onStart() { buildFxList(); }

engine::TemplateRef EffectManager::GetPrefab(ID fxId) {
    // Requests made before the manager's first frame still find the templates.
    if (FxList.empty()) buildFxList();
    const auto it = FxList.find(static_cast<int>(fxId));
    // An unlisted identifier and one whose field is empty both come out as null here.
    return it == FxList.end() ? nullptr : it->second;
}

engine::GameObject* EffectManager::take(ID fxId, engine::Vec3 pos, engine::Quat rot) {
    const engine::TemplateRef prefab = GetPrefab(fxId);
    // Identifiers without a template are requested by runner components; they play nothing.
    if (!prefab) return nullptr;
    return ObjectPool::instance()->GetPooledObject(prefab, pos, rot);
}

// An object without a ParticleBase is still returned, but nothing on it is started here.
engine::GameObject* EffectManager::play(engine::GameObject* fx) {
    if (!fx) return nullptr;
    if (auto* particles = fx->getComponent<ParticleBase>()) particles->Play();
    return fx;
}

engine::GameObject* EffectManager::Request(ID fxId, engine::Vec3 pos, engine::Quat rot, float scl) {
    engine::GameObject* fx = take(fxId, pos, rot);
    // Only this overload writes the scale; the others leave it as the pool hands the object out.
    if (fx) fx->transform().setLocalScale(engine::Vec3(scl));
    return play(fx);
}

engine::GameObject* EffectManager::Request(ID fxId, engine::Vec3 pos, engine::Quat rot) {
    return play(take(fxId, pos, rot));
}

engine::GameObject* EffectManager::Request(ID fxId, engine::Vec3 pos) {
    return Request(fxId, pos, engine::kIdentity);
}

void EffectManager::DelayRequest(ID fxId, engine::Vec3 pos, engine::Quat rot, float time) {
    startRoutine(delayedRequest(fxId, pos, rot, time, false));
}

void EffectManager::DelayRequestRealtime(ID fxId, engine::Vec3 pos, engine::Quat rot, float time) {
    startRoutine(delayedRequest(fxId, pos, rot, time, true));
}

// The arguments are taken by value because the coroutine keeps its own copies across the wait,
// where references could dangle. The template is looked up only after the wait.
engine::Routine EffectManager::delayedRequest(ID fxId, engine::Vec3 pos, engine::Quat rot, float time,
                                              bool realtime) {
    // One suspension point: two (one per branch) crash the browser build's compiler.
    co_await (realtime ? engine::waitRealSeconds(time) : engine::waitSeconds(time));
    Request(fxId, pos, rot);
}

QUIVER_REGISTER_COMPONENT(EffectManager)

}  // namespace game
