/*
 * Gives the ground, wall and side surfaces of a stage their look by overwriting the properties of
 * the materials they already use. onCreate picks the looks and passes each surface to change,
 * which stores the material and a copy of its original properties. onDestroy needs those pairs to
 * put the originals back.
 */
#include "game/chara/MatChanger.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/render/RenderComponent.h"
#include "game/core/GameParameter.h"
#include "game/core/StageData.h"

namespace game {

void MatChanger::reflect(engine::TypeBuilder<MatChanger>& t) {
    QUIVER_FIELD(t, MatChanger, newMatG);
    QUIVER_FIELD(t, MatChanger, grndObj);
    QUIVER_FIELD(t, MatChanger, newMatW);
    QUIVER_FIELD(t, MatChanger, wallObj);
    QUIVER_FIELD(t, MatChanger, newMatS);
    QUIVER_FIELD(t, MatChanger, sideObj);
    QUIVER_FIELD(t, MatChanger, AryMatG);
    QUIVER_FIELD(t, MatChanger, AryMatW);
    QUIVER_FIELD(t, MatChanger, shareMatG);
    QUIVER_FIELD(t, MatChanger, shareMatW);
    QUIVER_FIELD(t, MatChanger, shareMatS);
    QUIVER_FIELD(t, MatChanger, orgMatG);
    QUIVER_FIELD(t, MatChanger, orgMatW);
    QUIVER_FIELD(t, MatChanger, orgMatS);
}
QUIVER_REGISTER_COMPONENT(MatChanger)

void MatChanger::onCreate() {
    if (GameParameter::StageId >= 0) {
        // Integer division counts completed rounds through the stage list, and the modulo below
        // wraps that over the looks. With 10 stages, StageId 23 gives pass 2; an array of 2 looks
        // then yields entry 0. An empty array leaves the material set in the editor.
        const int pass = GameParameter::StageId / static_cast<int>(StageData::StageInfos.size());
        if (!AryMatG.empty()) newMatG = AryMatG[pass % AryMatG.size()];
        if (!AryMatW.empty()) newMatW = AryMatW[pass % AryMatW.size()];
    }
    change(grndObj, newMatG, shareMatG, orgMatG);
    change(wallObj, newMatW, shareMatW, orgMatW);
    change(sideObj, newMatS, shareMatS, orgMatS);
}

void MatChanger::change(const engine::Ref<engine::GameObject>& obj, const engine::MaterialRef& look,
                        engine::MaterialRef& shared, engine::MaterialRef& org) {
    if (!obj) return;
    const auto* renderer = obj->getComponent<engine::RenderComponent>();
    if (!renderer || !look) {
        engine().log().warning("MatChanger: \"" + obj->name() + "\" has " +
                               (renderer ? "no look material set" : "no renderer") +
                               "; its material is left alone");
        return;
    }
    const engine::MaterialRef& material = renderer->sharedMaterial();
    // A material already changed for another surface keeps that surface's copy of the
    // original, so every restore gives back what was there before the scene.
    org = originalOf(material);
    // The copy has to be taken before copyPropertiesFrom below, or it would hold the new look
    // instead of the original.
    if (!org) org = std::make_shared<engine::Material>(*material);
    shared = material;
    // Writes into the shared material itself, so everything else drawn with it changes too.
    shared->copyPropertiesFrom(*look);
}

engine::MaterialRef MatChanger::originalOf(const engine::MaterialRef& material) const {
    if (material == shareMatG) return orgMatG;
    if (material == shareMatW) return orgMatW;
    if (material == shareMatS) return orgMatS;
    return {};
}

void MatChanger::onDestroy() {
    for (const auto& [shared, org] :
         {std::pair{shareMatG, orgMatG}, std::pair{shareMatW, orgMatW}, std::pair{shareMatS, orgMatS}}) {
        // Surfaces sharing one material also share one original, so restoring it twice gives the
        // same result. A pair with either half empty is skipped.
        if (shared && org) shared->copyPropertiesFrom(*org);
    }
}

}  // namespace game
