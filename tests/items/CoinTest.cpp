/*
 * Follows coins from the spawner's grid through the throw and their lifetime to being collected.
 * Coins and arrows come out of the shared object pool, so they are set going with Restart after
 * being taken. Collecting is checked by its effects: the count in gm, a coin flying on the HUD
 * canvas, one sound source and, a little later, the HUD text. The prefabs have to be put into gm
 * before a spawner runs, which SetUp does.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../stage/ArenaFixture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/core/ObjectPool.h"
#include "game/feedback/AudioSrcController.h"
#include "game/feedback/CoinEffControl.h"
#include "game/feedback/SoundManager.h"
#include "game/items/CoinControl.h"
#include "game/items/CoinGenerator.h"

namespace {

using engine::Vec3;
using game::CoinControl;
using game::CoinGenerator;

class CoinTest : public arena_test::ArenaFixture {
  protected:
    void SetUp() override {
        // Comes first, as the lines after it write to gm and instantiate into the stage's world.
        startStage();
        gm->prefabCoin = tmpl("Prefabs/Item/Coin");
        gm->prefabCoinEff = tmpl("Prefabs/UI/CoinEff");
        sound = world.instantiate(*tmpl("Prefabs/Sound/SoundManager")).getComponent<game::SoundManager>();
        frame();
    }

    /// A spawner that waits to be told, so the grid can be read before the throw.
    CoinGenerator& spawner(Vec3 position, Vec3 scale, int rows, int columns, Vec3 euler = {0, 0, 0}) {
        engine::GameObject& obj = world.createObject("CoinGenerator");
        obj.transform().setPosition(position);
        obj.transform().setLocalScale(scale);
        obj.transform().setEulerAngles(euler);
        auto& gen = obj.addComponent<CoinGenerator>();
        gen.rowNum = rows;
        gen.columnNum = columns;
        gen.genOnAwake = false;
        // In this frame the spawner works out its spacing and origin, which tests read before they
        // call GenerateMain.
        frame();
        return gen;
    }
    std::vector<CoinControl*> coins() const { return world.findObjectsOfType<CoinControl>(); }
    // Takes a coin from the pool the way the game does. Restart arms the throw, so a test that
    // wants the coin to stay put must clear reqJump afterwards.
    CoinControl& oneCoin(Vec3 at) {
        engine::GameObject* obj =
            game::ObjectPool::instance()->GetPooledObject(gm->prefabCoin, at, engine::kIdentity);
        auto* coin = obj->getComponent<CoinControl>();
        coin->Restart();
        return *coin;
    }

    game::SoundManager* sound = nullptr;
};

TEST_F(CoinTest, AScaledSpawnerThrowsAGridOneUnitApartAroundItself) {
    CoinGenerator& gen = spawner({2, 0, 20}, {3, 1, 5}, 3, 5);
    // Scale 3 over 3 rows along X and scale 5 over 5 columns along Z both give a spacing of 1.
    // Centred on (2, 0, 20), the first cell lies one step back in X and two in Z, at (1, 0, 18).
    EXPECT_FLOAT_EQ(gen.xofs, 1);
    EXPECT_FLOAT_EQ(gen.zofs, 1);
    EXPECT_TRUE(engine::nearlyEqual(gen.orgPos, {1, 0, 18}));
    gen.GenerateMain();
    const auto made = coins();
    ASSERT_EQ(made.size(), 15u);
    EXPECT_EQ(gen.generatedCnt, 15);
    float widestX = 0, widestZ = 0;
    for (size_t k = 0; k < made.size(); ++k) {
        // X runs fastest: coin 7 belongs to cell x 1 + 7 % 3 = 2, z 18 + 7 / 3 = 20. This needs
        // coins() to list them in the order they were spawned.
        const Vec3 cell{1.0f + static_cast<float>(k % 3), 0, 18.0f + static_cast<float>(k / 3)};
        const Vec3 d = made[k]->transform().position() - cell;
        EXPECT_LE(std::fabs(d.x), 0.3f + 1e-5f) << k;
        EXPECT_LE(std::fabs(d.z), 0.4f + 1e-5f) << k;
        EXPECT_EQ(d.y, 0.0f);
        widestX = std::max(widestX, std::fabs(d.x));
        widestZ = std::max(widestZ, std::fabs(d.z));
        EXPECT_TRUE(made[k]->isAlive);
        EXPECT_TRUE(made[k]->reqJump);
    }
    // The limits in the loop would also hold for coins placed exactly on their cells, so some coin
    // has to stray by more than 0.05 on each axis.
    EXPECT_GT(widestX, 0.05f) << "jittered";
    EXPECT_GT(widestZ, 0.05f);
}

TEST_F(CoinTest, AUnitScaleStacksARowOnOneX) {
    // A scale of 1 gives no spacing at all, not 1 / 4, so the coins share one cell and differ by
    // their jitter alone.
    CoinGenerator& gen = spawner({-4, 0, 10}, {1, 1, 1}, 4, 2);
    EXPECT_EQ(gen.xofs, 0);
    EXPECT_EQ(gen.zofs, 0);
    gen.GenerateMain();
    ASSERT_EQ(coins().size(), 8u);
    for (const CoinControl* c : coins()) {
        EXPECT_NEAR(c->transform().position().x, -4, 0.3f + 1e-5f);
        EXPECT_NEAR(c->transform().position().z, 10, 0.4f + 1e-5f);
    }
}

TEST_F(CoinTest, ARotatedSpawnerKeepsTheWorldGridAndGivesEachCoinItsRotation) {
    CoinGenerator& gen = spawner({0, 0, 20}, {4, 1, 1}, 2, 1, {0, 90, 0});
    gen.GenerateMain();
    const auto made = coins();
    ASSERT_EQ(made.size(), 2u);
    // Scale 4 over 2 rows gives a spacing of 2, so the coins lie at x -1 and 1. A grid that turned
    // with the spawner's 90 degree yaw would spread them along Z instead.
    EXPECT_NEAR(made[0]->transform().position().x, -1, 0.31f);
    EXPECT_NEAR(made[1]->transform().position().x, 1, 0.31f);
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    for (const CoinControl* c : made)
        EXPECT_GT(std::fabs(glm::dot(c->transform().rotation(), gen.transform().rotation())), 1 - 1e-5f);
}

TEST_F(CoinTest, NoRowsOrNoColumnsSpawnNothing) {
    spawner({0, 0, 20}, {3, 1, 3}, 0, 3).GenerateMain();
    spawner({0, 0, 20}, {3, 1, 3}, 3, -1).GenerateMain();
    EXPECT_TRUE(coins().empty());
}

TEST_F(CoinTest, ByDefaultTheSpawnerThrowsOnceAtItsFirstFrameAndSwitchesOff) {
    // Built by hand because spawner() turns genOnAwake off, and its default is what is tested
    // here.
    engine::GameObject& obj = world.createObject("CoinGenerator");
    obj.transform().setPosition({0, 0, 15});
    obj.transform().setLocalScale({2, 1, 2});
    auto& gen = obj.addComponent<CoinGenerator>();
    gen.rowNum = 2;
    gen.columnNum = 2;
    frame();
    EXPECT_EQ(coins().size(), 4u);
    EXPECT_FALSE(obj.activeSelf());
    EXPECT_TRUE(gen.IsExist);
    gen.DecreaseCnt();
    EXPECT_TRUE(gen.IsExist);
    // Skips ahead to the last coin: with 4 thrown, one decrease leaves the group existing, and the
    // decrease that brings the count to 0 ends it.
    gen.generatedCnt = 1;
    gen.DecreaseCnt();
    EXPECT_FALSE(gen.IsExist);
}

TEST_F(CoinTest, ACoinIsThrownUpOnceInTheNextPhysicsStep) {
    CoinControl& coin = oneCoin({0, 1, 12});
    frame();
    const Vec3 v = coin.getComponent<engine::Rigidbody>()->velocity();
    // The request is used up by the throw, so later steps do not throw the coin again.
    EXPECT_FALSE(coin.reqJump);
    EXPECT_LE(std::fabs(v.x), 1.0f);
    EXPECT_LE(std::fabs(v.z), 2.0f);
    EXPECT_GT(v.y, 5.0f);
    EXPECT_LE(v.y, 12.0f);
}

TEST_F(CoinTest, AnUntouchedCoinGoesWhenItIsOlderThanThreeSeconds) {
    CoinControl& coin = oneCoin({0, 30, 12});
    // 179 frames are 2.98 s and 181 are 3.02 s, one on each side of the limit.
    frames(179);
    EXPECT_TRUE(coin.gameObject().activeSelf());
    frames(2);
    EXPECT_FALSE(coin.gameObject().activeSelf());
}

TEST_F(CoinTest, CollectingCountsOnceFliesTheHudCoinAndPlaysAtHalfVolume) {
    gm->GetReady();
    CoinControl& coin = oneCoin({0, 3, 12});
    frame();
    EXPECT_TRUE(coin.Damage());
    EXPECT_FALSE(coin.Damage()) << "a second hit in the same frame is not stopped";
    EXPECT_FALSE(coin.gameObject().activeSelf());
    // Both Damage calls return true, yet the coin is counted once.
    EXPECT_EQ(gm->pickedCoin, 1);

    const auto flying = world.findObjectsOfType<game::CoinEffControl>();
    // One flying coin and, further down, one sound source: the second hit must not repeat these
    // effects either.
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_EQ(&flying[0]->transform().parent()->gameObject(), world.find("CanvasText"));
    EXPECT_GT(flying[0]->lifeTime, 0.0f);

    const auto sources = world.findObjectsOfType<game::AudioSrcController>();
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources[0]->clip, sound->seGetCoin);
    EXPECT_FLOAT_EQ(sources[0]->audioSrc->volume, 0.5f);
    EXPECT_FLOAT_EQ(sources[0]->audioSrc->spatialBlend, game::AudioSrcController::DefSpBlend);
    EXPECT_EQ(sources[0]->audioSrc->pitch, 1.0f);

    // The count in gm is right at once, while the text is read after time for the HUD coin's
    // flight.
    seconds(0.6f);
    EXPECT_EQ(gm->txtCoin->text, "1");
}

TEST_F(CoinTest, TwoArrowsThroughOneCoinCollectItOnce) {
    gm->GetReady();
    CoinControl& coin = oneCoin({0, 1, 6});
    // Without gravity and without the pending jump the coin stays at y 1, in line with the arrows.
    coin.getComponent<engine::Rigidbody>()->setUseGravity(false);
    coin.reqJump = false;
    // Both arrows start 0.8 short of the coin and, at 30 per second, cover 0.5 a frame, so they
    // reach it together. Four frames take them past it.
    for (float x : {-0.05f, 0.05f}) {
        engine::GameObject* obj =
            game::ObjectPool::instance()->GetPooledObject(gm->prefabArrow, {x, 1, 5.2f}, engine::kIdentity);
        obj->getComponent<game::ArrowControl>()->Restart({0, 0, 30}, 0);
    }
    frames(4);
    EXPECT_EQ(gm->pickedCoin, 1);
    EXPECT_FALSE(coin.gameObject().activeSelf());
}

}  // namespace
