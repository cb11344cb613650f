/*
 * Fills the grid laid out by the base with enemies: GenerateMain walks the points, and spawnOne
 * loads the template, creates the instance, configures it and registers it. A failure at one point
 * is logged and the loop goes on with the next. generatedCnt rises with each instance and falls
 * through DecreaseCnt, which clears IsExist at zero.
 */
#include "game/targets/TarEnemyGenerator.h"

#include <string>

#include "engine/core/Engine.h"
#include "game/stage/GameManager.h"
#include "game/targets/TarEnemy.h"

namespace game {

namespace {

/// More enemies than this in one batch is a data fault (a slip of extra zeros),
/// not a stage; spawning them would stall the game for minutes.
constexpr long long kMaxBatch = 1000;

}  // namespace

void TarEnemyGenerator::reflect(engine::TypeBuilder<TarEnemyGenerator>& t) {
    t.base<GridGenerator>();
    t.enumField("EneType", &TarEnemyGenerator::EneType, TargetManager::eEnemyTypeNames);
    QUIVER_FIELD(t, TarEnemyGenerator, MaxLife);
    QUIVER_FIELD(t, TarEnemyGenerator, Speed);
    QUIVER_FIELD(t, TarEnemyGenerator, AmpX);
    QUIVER_FIELD(t, TarEnemyGenerator, AngRatio);
    QUIVER_FIELD(t, TarEnemyGenerator, generatedCnt);
}

void TarEnemyGenerator::GenerateMain() {
    // The product is formed in long long because two large int counts could overflow: 100000 x
    // 100000 is 10 billion. A batch of exactly 1000 still passes.
    if (static_cast<long long>(rowNum) * columnNum > kMaxBatch) {
        engine().log().error("TarEnemyGenerator on " + gameObject().name() + ": rowNum " +
                             std::to_string(rowNum) + " x columnNum " + std::to_string(columnNum) +
                             " is more than " + std::to_string(kMaxBatch) + " enemies; none spawned");
        return;
    }
    for (int i = 0; i < columnNum; ++i) {
        for (int j = 0; j < rowNum; ++j) {
            spawnOne(gridPoint(i, j));
        }
    }
}

void TarEnemyGenerator::spawnOne(engine::Vec3 position) {
    const char* path = EneType == TargetManager::eEnemyType::Gray ? PathGray : PathRed;
    std::string error;
    const engine::TemplateRef tmpl = engine().assets().loadTemplate(path, error);
    if (!tmpl) {
        engine().log().error("TarEnemyGenerator on " + gameObject().name() + ": " + error);
        return;
    }
    engine::GameObject& obj =
        engine().world().instantiate(*tmpl, engine::Pose{position, transform().rotation()});
    ++generatedCnt;
    TarEnemy* enemy = obj.getComponent<TarEnemy>();
    if (!enemy) {
        engine().log().error(std::string(path) + ": the root has no TarEnemy");
        return;
    }
    // Must happen before the enemy's first frame, since its onStart keeps the given life only if
    // the spawner is already set.
    enemy->SetParam(*this);
    GameManager* gm = GameManager::Instance();
    // With no registry the enemy still spawns, but its deathUpdate then counts nobody left and
    // ends the stage.
    if (gm && gm->TargetMngr) gm->TargetMngr->AddList(*enemy);
}

void TarEnemyGenerator::DecreaseCnt() {
    --generatedCnt;
    if (generatedCnt == 0) IsExist = false;
}

QUIVER_REGISTER_COMPONENT(TarEnemyGenerator)

}  // namespace game
