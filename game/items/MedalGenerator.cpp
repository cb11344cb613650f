/*
 * Lays out a grid of lanes and rows from the spawner's transform and fills it batch by batch with
 * pooled pick-ups. The grid is worked out once, at the start, so moving or scaling the spawner
 * later does not move its spots. Each batch draws a lane and a kind for every row, and `laid`
 * carries the items of one batch over to the next, which is how a spot that is still occupied is
 * recognised.
 */
#include "game/items/MedalGenerator.h"

#include "engine/core/Engine.h"
#include "game/core/ObjectPool.h"
#include "game/items/ItemControl.h"

namespace game {

namespace {

float spacing(float extent, int count) { return count > 0 ? extent / static_cast<float>(count) : 0.0f; }

}  // namespace

void MedalGenerator::reflect(engine::TypeBuilder<MedalGenerator>& t) {
    t.base<CommonGenerator>();
    QUIVER_FIELD(t, MedalGenerator, lineNum);
    QUIVER_FIELD(t, MedalGenerator, genNum);
    QUIVER_FIELD(t, MedalGenerator, itemPrefabs);
    QUIVER_FIELD(t, MedalGenerator, xofs);
    QUIVER_FIELD(t, MedalGenerator, zofs);
    QUIVER_FIELD(t, MedalGenerator, horiVec);
    QUIVER_FIELD(t, MedalGenerator, vertVec);
    QUIVER_FIELD(t, MedalGenerator, orgPos);
    QUIVER_FIELD(t, MedalGenerator, laid);
}

void MedalGenerator::onStart() {
    // Must come before the base's start, so that a batch spawned from there on finds spacing, axes
    // and origin already set.
    computeLayout();
    CommonGenerator::onStart();
}

void MedalGenerator::computeLayout() {
    const engine::Vec3 scale = transform().localScale();
    xofs = spacing(scale.x, lineNum);
    zofs = spacing(scale.z, genNum);
    const engine::Quat rotation = transform().rotation();
    horiVec = rotation * engine::Vec3(1, 0, 0);
    vertVec = rotation * engine::Vec3(0, 0, 1);
    // Steps back half the grid's width and depth from the centre. With a local X scale of 6 and 3
    // lanes, `xofs` is 2 and lane 0 lies 2 * 0.5 * 2 = 2 units to the left, so the lanes fall at
    // -2, 0 and 2.
    orgPos = transform().position() - horiVec * (xofs * 0.5f * static_cast<float>(lineNum - 1)) -
             vertVec * (zofs * 0.5f * static_cast<float>(genNum - 1)) + engine::Vec3(0, Yofs, 0);
}

bool MedalGenerator::canSpawn() {
    if (lineNum > 0 && !itemPrefabs.empty()) return true;
    if (!reportedEmpty) {
        reportedEmpty = true;
        engine().log().warning("MedalGenerator \"" + gameObject().name() +
                               "\": no lanes (lineNum) or no item kinds (itemPrefabs); it spawns nothing");
    }
    return false;
}

void MedalGenerator::GenerateMain() {
    if (genNum <= 0 || !canSpawn()) return;
    // Sizes the table at the first batch; with unchanged counts later calls keep its entries,
    // which `spawnItem` needs to find the earlier items.
    laid.resize(static_cast<size_t>(genNum) * static_cast<size_t>(lineNum));
    engine::Random& random = engine().random();
    const int kinds = static_cast<int>(itemPrefabs.size());
    for (int i = 0; i < genNum; ++i) {
        const int lane = random.range(0, lineNum);
        const int kind = random.range(0, kinds);
        spawnItem(
            itemPrefabs[static_cast<size_t>(kind)],
            orgPos + horiVec * (xofs * static_cast<float>(lane)) + vertVec * (zofs * static_cast<float>(i)),
            laid[static_cast<size_t>(i * lineNum + lane)]);
    }
}

bool MedalGenerator::restsAt(const engine::Ref<ItemControl>& item, engine::Vec3 position) {
    // A taken item went back to the pool and may have been handed out again elsewhere.
    return item && item->gameObject().activeInHierarchy() && !item->isFlying &&
           engine::nearlyEqual(item->transform().position(), position);
}

void MedalGenerator::spawnItem(const engine::TemplateRef& kind, engine::Vec3 position,
                               engine::Ref<ItemControl>& spot) {
    // An occupied spot keeps its reference, so the next batch can test the same item again.
    if (restsAt(spot, position)) return;
    if (ItemControl* item = ObjectPool::instance()->GetPooledComponent<ItemControl>(*this, kind, position,
                                                                                    engine::kIdentity)) {
        item->Restart();
        spot = item;
    }
}

QUIVER_REGISTER_COMPONENT(MedalGenerator)

}  // namespace game
