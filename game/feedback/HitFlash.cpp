#include "game/feedback/HitFlash.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/targets/TargetBase.h"

namespace game {

namespace {

constexpr float EndTime = std::max(HitFlash::FlashTime, HitFlash::PunchTime);

engine::Color towardsWhite(engine::Color c, float amount) {
    return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount, c.a};
}

}  // namespace

void HitFlash::reflect(engine::TypeBuilder<HitFlash>& t) {
    QUIVER_FIELD(t, HitFlash, lastLife);
    QUIVER_FIELD(t, HitFlash, timer);
    t.method("Play", &HitFlash::Play);
}

void HitFlash::onStart() {
    target = getComponent<TargetBase>();
    if (const TargetBase* t = target.get()) lastLife = t->Life();
    std::vector<engine::MeshRenderer*> renderers;
    gameObject().getComponentsInChildren<engine::MeshRenderer>(renderers);
    parts.reserve(renderers.size());
    for (engine::MeshRenderer* r : renderers) {
        // The copy is made here, once: a flash only rewrites its colour.
        const engine::Material& own = r->material();
        parts.push_back(Part{r, own.color, own.emission, r->transform().localScale()});
    }
}

void HitFlash::Play() {
    if (parts.empty()) return;
    timer = 0;
}

void HitFlash::onUpdate() {
    // Hits arrive in the physics step before this update, so the peak shows in
    // the very frame of the hit.
    if (const TargetBase* t = target.get()) {
        const int life = t->Life();
        if (life < lastLife) Play();
        lastLife = life;
    }
    if (timer < 0) return;
    apply(timer);
    if (timer >= EndTime) {
        timer = -1;
        return;
    }
    timer += engine().time().deltaTime();
}

void HitFlash::apply(float elapsed) {
    // The tint holds near its peak and then falls away, so the brightest look
    // lasts a few frames rather than one.
    const float fade = elapsed / FlashTime;
    const float tint = elapsed < FlashTime ? 1 - fade * fade : 0;
    const float swell =
        elapsed < PunchTime ? 1 + PunchScale * std::sin(std::numbers::pi_v<float> * elapsed / PunchTime) : 1;
    for (const Part& part : parts) {
        engine::MeshRenderer* r = part.renderer.get();
        if (!r) continue;
        engine::Material& m = r->material();
        m.color = towardsWhite(part.color, FlashWhite * tint);
        m.emission = part.emission + (1 - part.emission) * tint;
        r->transform().setLocalScale(part.scale * swell);
    }
}

QUIVER_REGISTER_COMPONENT(HitFlash)

}  // namespace game
