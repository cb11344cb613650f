/*
 * Filters what entered a hazard's trigger by layer and component, then applies the knock-out with
 * its sound and smoke. It holds no state, so hazards share it by passing in their own position.
 */
#include "game/gimmicks/HazardStrike.h"

#include "engine/physics/Collider.h"
#include "game/chara/CharaControl.h"
#include "game/feedback/EffectManager.h"
#include "game/feedback/SoundManager.h"

namespace game {

namespace {
constexpr float SmokeOfsY = 1.0f;

bool isCharaLayer(const std::string& layer) {
    return layer == "Player" || layer == "Npc" || layer == "CharaNoHit";
}
}  // namespace

std::optional<engine::Vec3> HazardStrike::Hit(engine::Collider& other, engine::Vec3 hazardPos) {
    engine::GameObject& obj = other.gameObject();
    if (!isCharaLayer(obj.layerName())) return std::nullopt;
    CharaControl* chara = obj.getComponent<CharaControl>();
    if (!chara) return std::nullopt;
    // Read before the knock-out, so the sound and smoke use the runner's position at the moment of
    // the strike.
    const engine::Vec3 p = obj.transform().position();
    const engine::Vec3 impact = (p + hazardPos) * 0.5f;
    chara->Futtobi(impact);
    SoundManager::PlayAt(SoundManager::ID::SeImpact, p, 1);
    if (EffectManager* fx = EffectManager::Instance())
        fx->Request(EffectManager::ID::SmokeS_Red, p + engine::Vec3{0, SmokeOfsY, 0});
    return impact;
}

}  // namespace game
