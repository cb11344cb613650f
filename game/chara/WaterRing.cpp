/*
 * Creates, replays, stops and moves the water ring of one runner through a reference the caller
 * keeps between calls.
 */
#include "game/chara/WaterRing.h"

#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "game/feedback/EffectManager.h"

namespace game {

void WaterRing::Set(engine::World& world, engine::Ref<engine::GameObject>& ring, bool wasIn, bool in,
                    engine::Vec3 pos, float height) {
    // Only the step from dry to wet starts the ring; repeated calls with both flags true change
    // nothing.
    if (in && !wasIn) {
        // The reference stays empty when there is no manager or template, so the next entry tries
        // again.
        if (!ring) {
            EffectManager* fx = EffectManager::Instance();
            const engine::TemplateRef tmpl = fx ? fx->GetPrefab(EffectManager::ID::WaterRing) : nullptr;
            if (tmpl)
                ring = &world.instantiate(*tmpl, engine::Pose{{pos.x, height, pos.z}, engine::kIdentity});
        } else if (auto* ps = ring->getComponentInChildren<engine::ParticleSystem>()) {
            ps->play();
        }
    }
    if (!in && ring) {
        if (auto* ps = ring->getComponentInChildren<engine::ParticleSystem>()) ps->stop();
    }
}

void WaterRing::Follow(const engine::Ref<engine::GameObject>& ring, engine::Vec3 pos, float height) {
    if (ring) ring->transform().setPosition({pos.x, height, pos.z});
}

}  // namespace game
