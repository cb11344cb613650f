/*
 * Fills a grid with pooled coins and throws them. The constructor sets coin-specific defaults,
 * `onStart` fetches the coin template, and `GenerateMain` walks the grid and hands each jittered
 * point to `spawnCoin`, which restarts the coin and counts it.
 */
#include "game/items/CoinGenerator.h"

#include "engine/core/Engine.h"
#include "game/core/ObjectPool.h"
#include "game/items/CoinControl.h"
#include "game/stage/GameManager.h"

namespace game {

namespace {

constexpr float JitterX = 0.3f;
constexpr float JitterZ = 0.4f;

}  // namespace

// Inherited fields cannot be named in this class's initializer list, so they are assigned in the
// body.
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
    t.base<GridGenerator>();
    QUIVER_FIELD(t, CoinGenerator, generatedCnt);
    QUIVER_FIELD(t, CoinGenerator, prefabCoin);
    t.method("DecreaseCnt", &CoinGenerator::DecreaseCnt);
}

void CoinGenerator::onStart() {
    // Runs before the base's `onStart`, so the template is already in place there. Without a
    // `GameManager`, `prefabCoin` keeps its previous value.
    if (const GameManager* manager = GameManager::Instance()) prefabCoin = manager->prefabCoin;
    GridGenerator::onStart();
}

void CoinGenerator::GenerateMain() {
    engine::Random& random = engine().random();
    // 3 columns and 2 rows give 6 coins; a count of 0 on either axis gives none.
    for (int i = 0; i < columnNum; ++i) {
        for (int j = 0; j < rowNum; ++j) {
            engine::Vec3 position = gridPoint(i, j);
            position.x += random.range(-JitterX, JitterX);
            position.z += random.range(-JitterZ, JitterZ);
            spawnCoin(position);
        }
    }
}

void CoinGenerator::spawnCoin(engine::Vec3 position) {
    CoinControl* coin = ObjectPool::instance()->GetPooledComponent<CoinControl>(*this, prefabCoin, position,
                                                                                transform().rotation());
    // A failed fetch skips this coin only and leaves it uncounted, so `generatedCnt` may rise by
    // less than the grid's size.
    if (!coin) return;
    coin->Restart();
    generatedCnt += 1;
}

void CoinGenerator::DecreaseCnt() {
    generatedCnt -= 1;
    if (generatedCnt == 0) IsExist = false;
}

QUIVER_REGISTER_COMPONENT(CoinGenerator)

}  // namespace game
