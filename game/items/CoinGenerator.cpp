#include "game/items/CoinGenerator.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "game/core/ObjectPool.h"
#include "game/items/CoinControl.h"
#include "game/stage/GameManager.h"

namespace game {

namespace {

/// A local scale this close to 1 means "no spread" along that axis.
constexpr float UnitScaleTolerance = 1e-5f;
constexpr float JitterX = 0.3f;
constexpr float JitterZ = 0.4f;

float spacing(float scale, int count) {
    if (std::fabs(scale - 1.0f) <= UnitScaleTolerance || count <= 0) return 0;
    return scale / static_cast<float>(count);
}

}  // namespace

CoinGenerator::CoinGenerator() {
    Id = 1;
    active = true;
    genOnAwake = true;
    generateMax = -1;
    lifeTime = -1;
    interval = 10;
    isOneShot = true;
}

void CoinGenerator::reflect(engine::TypeBuilder<CoinGenerator>& t) {
    t.base<CommonGenerator>()
        .field("rowNum", &CoinGenerator::rowNum)
        .field("columnNum", &CoinGenerator::columnNum)
        .field("xofs", &CoinGenerator::xofs)
        .field("zofs", &CoinGenerator::zofs)
        .field("horiVec", &CoinGenerator::horiVec)
        .field("vertVec", &CoinGenerator::vertVec)
        .field("orgPos", &CoinGenerator::orgPos)
        .field("generatedCnt", &CoinGenerator::generatedCnt)
        .field("prefabCoin", &CoinGenerator::prefabCoin)
        .method("DecreaseCnt", &CoinGenerator::DecreaseCnt);
}

void CoinGenerator::onStart() {
    computeLayout();
    if (const GameManager* manager = GameManager::Instance()) prefabCoin = manager->prefabCoin;
    CommonGenerator::onStart();
}

void CoinGenerator::computeLayout() {
    const engine::Vec3 scale = transform().localScale();
    xofs = spacing(scale.x, rowNum);
    zofs = spacing(scale.z, columnNum);
    // The grid follows the world axes, not the spawner's rotation.
    horiVec = {1, 0, 0};
    vertVec = {0, 0, 1};
    orgPos = transform().position() - horiVec * (xofs * 0.5f * static_cast<float>(rowNum - 1)) -
             vertVec * (zofs * 0.5f * static_cast<float>(columnNum - 1));
}

void CoinGenerator::GenerateMain() {
    engine::Random& random = engine().random();
    for (int i = 0; i < columnNum; ++i) {
        for (int j = 0; j < rowNum; ++j) {
            engine::Vec3 position =
                orgPos + horiVec * (xofs * static_cast<float>(j)) + vertVec * (zofs * static_cast<float>(i));
            position.x += random.range(-JitterX, JitterX);
            position.z += random.range(-JitterZ, JitterZ);
            spawnCoin(position);
        }
    }
}

void CoinGenerator::spawnCoin(engine::Vec3 position) {
    engine::GameObject* coin =
        ObjectPool::instance()->GetPooledObject(prefabCoin, position, transform().rotation());
    if (!coin) return;
    if (auto* control = coin->getComponent<CoinControl>()) control->Restart();
    generatedCnt += 1;
}

void CoinGenerator::DecreaseCnt() {
    generatedCnt -= 1;
    if (generatedCnt == 0) IsExist = false;
}

QUIVER_REGISTER_COMPONENT(CoinGenerator)

}  // namespace game
