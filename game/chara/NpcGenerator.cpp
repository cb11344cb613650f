/*
 * Fills a jittered grid with rivals from one template and enters each in the race's bookkeeping.
 * `GenerateMain` raises `generatedCnt` for each spawn and `DecreaseCnt` lowers it again, clearing
 * `IsExist` when the batch is used up. The game manager may be absent: the rivals then still
 * appear, but are neither listed nor counted in the race total.
 */
#include "game/chara/NpcGenerator.h"

#include "engine/core/Engine.h"
#include "game/chara/CharaManager.h"
#include "game/chara/RivalControl.h"
#include "game/core/ContentReport.h"
#include "game/stage/GameManager.h"

namespace game {

namespace {

/// Each runner lies up to this many tenths of a spacing off its grid cell.
constexpr int JitterSteps = 3;

}  // namespace

void NpcGenerator::reflect(engine::TypeBuilder<NpcGenerator>& t) {
    t.base<GridGenerator>();
    QUIVER_FIELD(t, NpcGenerator, generatedCnt);
}
QUIVER_REGISTER_COMPONENT(NpcGenerator)

void NpcGenerator::GenerateMain() {
    GridGenerator::GenerateMain();
    if (rowNum <= 0 || columnNum <= 0) return;
    std::string error;
    const engine::TemplateRef tmpl = engine().assets().loadTemplate(PrefabPath, error);
    if (!tmpl) {
        // A missing template would register empty entries; spawn nothing instead.
        engine().log().error("NpcGenerator on " + gameObject().name() + ": " + error);
        return;
    }
    GameManager* gm = GameManager::Instance();
    // Checked ahead of the loops so that it is reported once per batch, not once per rival.
    if (gm && !gm->CharaMngr)
        ContentReport::Fault(*gm, "CharaMngr is not set", "rivals race with no leader and no crown");
    engine::Random& rnd = engine().random();
    for (int i = 0; i < columnNum; ++i) {
        for (int j = 0; j < rowNum; ++j) {
            // The upper bound is exclusive, hence the + 1: offsets run from -3 to 3. With `xofs`
            // 2, column 1 and a = -3, `across` is 2 × 0.7 = 1.4. Neighbouring cells stay at least
            // 0.4 of a spacing apart.
            const int a = rnd.range(-JitterSteps, JitterSteps + 1);
            const int b = rnd.range(-JitterSteps, JitterSteps + 1);
            const float across = xofs * (static_cast<float>(j) + 0.1f * static_cast<float>(a));
            const float deep = zofs * (static_cast<float>(i) + 0.1f * static_cast<float>(b));
            engine::GameObject& obj = engine().world().instantiate(
                *tmpl, engine::Pose{orgPos + horiVec * across + vertVec * deep, engine::kIdentity});
            CharaControl* chara = obj.getComponent<CharaControl>();
            if (!chara)
                ContentReport::Fault(*this, std::string(PrefabPath) + " has no CharaControl",
                                     "its runners stand still and are not in the race");
            else if (gm && gm->CharaMngr)
                gm->CharaMngr->AddList(*chara);
            ++generatedCnt;
            if (gm) ++gm->TotalNpc;
        }
    }
}

int NpcGenerator::GetTotalNpcNum() { return ++totalNpcNum; }

void NpcGenerator::DecreaseCnt() {
    --generatedCnt;
    // The test is for exactly 0, so this must be called once, and only once, for each spawned
    // rival.
    if (generatedCnt == 0) IsExist = false;
}

}  // namespace game
