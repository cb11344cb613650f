#include "game/targets/TarEnemyGenerator.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "game/stage/GameManager.h"
#include "game/targets/TarEnemy.h"

namespace game {

namespace {

/// Grid spacing along one axis: a scale of 1 stacks the line on one spot,
/// any other scale spreads `count` enemies over it.
float gridSpacing(float scale, int count) {
    if (count < 1 || std::abs(scale - 1.0f) < 1e-5f) return 0;
    return scale / static_cast<float>(count);
}

/// More enemies than this in one batch is a data fault (a slip of extra zeros),
/// not a stage; spawning them would stall the game for minutes.
constexpr long long kMaxBatch = 1000;

}  // namespace

void TarEnemyGenerator::reflect(engine::TypeBuilder<TarEnemyGenerator>& t) {
    t.base<CommonGenerator>()
        .enumField("EneType", &TarEnemyGenerator::EneType, {{"Red", 0}, {"Gray", 1}})
        .field("rowNum", &TarEnemyGenerator::rowNum)
        .field("columnNum", &TarEnemyGenerator::columnNum)
        .field("MaxLife", &TarEnemyGenerator::MaxLife)
        .field("Speed", &TarEnemyGenerator::Speed)
        .field("AmpX", &TarEnemyGenerator::AmpX)
        .field("AngRatio", &TarEnemyGenerator::AngRatio)
        .field("xofs", &TarEnemyGenerator::xofs)
        .field("zofs", &TarEnemyGenerator::zofs)
        .field("horiVec", &TarEnemyGenerator::horiVec)
        .field("vertVec", &TarEnemyGenerator::vertVec)
        .field("orgPos", &TarEnemyGenerator::orgPos)
        .field("generatedCnt", &TarEnemyGenerator::generatedCnt);
}

void TarEnemyGenerator::onStart() {
    const engine::Vec3 scale = transform().localScale();
    xofs = gridSpacing(scale.x, rowNum);
    zofs = gridSpacing(scale.z, columnNum);
    horiVec = {1, 0, 0};
    vertVec = {0, 0, 1};
    orgPos = transform().position() - horiVec * (xofs * 0.5f * static_cast<float>(rowNum - 1)) -
             vertVec * (zofs * 0.5f * static_cast<float>(columnNum - 1));
    CommonGenerator::onStart();
}

void TarEnemyGenerator::GenerateMain() {
    if (static_cast<long long>(rowNum) * columnNum > kMaxBatch) {
        engine().log().error("TarEnemyGenerator on " + gameObject().name() + ": rowNum " +
                             std::to_string(rowNum) + " x columnNum " + std::to_string(columnNum) +
                             " is more than " + std::to_string(kMaxBatch) + " enemies; none spawned");
        return;
    }
    for (int i = 0; i < columnNum; ++i) {
        for (int j = 0; j < rowNum; ++j) {
            spawnOne(orgPos + horiVec * (xofs * static_cast<float>(j)) +
                     vertVec * (zofs * static_cast<float>(i)));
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
    enemy->SetParam(*this);
    GameManager* gm = GameManager::Instance();
    if (gm && gm->TargetMngr) gm->TargetMngr->AddList(*enemy);
}

void TarEnemyGenerator::DecreaseCnt() {
    --generatedCnt;
    if (generatedCnt == 0) IsExist = false;
}

QUIVER_REGISTER_COMPONENT(TarEnemyGenerator)

}  // namespace game
