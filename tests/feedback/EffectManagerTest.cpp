/*
 * Drives the effect manager on real particle prefabs and checks how objects go round the pool: a
 * request takes an idle object or makes a new one, the object plays, goes inactive when its
 * particles end and can then be handed out again. The constructor assigns the templates and runs
 * one frame; after that the tests move time with frames(), so delays and lifetimes are counted in
 * steps of 1/60 s. Results are read mainly from the active flag and the pool's count.
 */
#include <gtest/gtest.h>

#include "FeedbackFixture.h"
#include "engine/render/ParticleSystem.h"
#include "game/feedback/ParticleBase.h"

namespace feedback_test {
namespace {

using game::EffectManager;
using EffectID = game::EffectManager::ID;

class EffectManagerTest : public FeedbackFixture {
  protected:
    // The templates are assigned before the first frame runs. Identifiers left out here stay
    // without one, which the test of missing templates relies on.
    EffectManagerTest() {
        fx = &world.createObject("EffectManager").addComponent<EffectManager>();
        fx->FxConfettiC_ = prefab("Prefabs/Effect/FxConfettiC");
        fx->FxConfettiR_ = prefab("Prefabs/Effect/FxConfettiR");
        fx->FxExplosion_ = prefab("Prefabs/Effect/FxExplosion");
        fx->FxSmokeS_ = prefab("Prefabs/Effect/FxSmokeS");
        fx->FxSmokeS_Red_ = prefab("Prefabs/Effect/FxSmokeSRed");
        frames(1);
    }

    // The count takes in objects in use as well as idle ones: with a handed out again and b idle
    // it is 2. GetPrefab's result is dereferenced, so pass only an identifier that has a template.
    int pooled(EffectID id) { return game::ObjectPool::instance()->pooledCount(*fx->GetPrefab(id)); }

    EffectManager* fx = nullptr;
};

TEST_F(EffectManagerTest, TwoRequestsInOneFrameGetTwoObjectsAndTheFirstIsReusedAfterBothFinish) {
    engine::GameObject* a = fx->Request(EffectID::Explosion, {1, 0, 5});
    engine::GameObject* b = fx->Request(EffectID::Explosion, {-1, 0, 5});
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->transform().position(), engine::Vec3(1, 0, 5));
    frames(1);
    EXPECT_TRUE(a->activeSelf()) << "still playing";

    frames(180);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(fx->Request(EffectID::Explosion, {0, 0, 0}), a);
    EXPECT_EQ(pooled(EffectID::Explosion), 2);
}

TEST_F(EffectManagerTest, EveryTemplatedEffectPlaysAndGivesItselfBack) {
    for (EffectID id : {EffectID::ConfettiC, EffectID::ConfettiR, EffectID::Explosion, EffectID::SmokeS,
                        EffectID::SmokeS_Red}) {
        engine::GameObject* obj = fx->Request(id, {0, 0, 0}, engine::fromEuler({-90, 0, 0}));
        ASSERT_TRUE(obj) << static_cast<int>(id);
        const auto* base = obj->getComponent<game::ParticleBase>();
        ASSERT_TRUE(base);
        EXPECT_GT(base->childNum, 0);
        frames(1);
        EXPECT_TRUE(obj->activeSelf()) << static_cast<int>(id);
        frames(300);
        EXPECT_FALSE(obj->activeSelf()) << static_cast<int>(id) << " must end by itself";
    }
}

TEST_F(EffectManagerTest, IdentifiersWithoutATemplateReturnQuietlyAndCreateNothing) {
    const size_t before = world.objectCount();
    for (int id = 4; id <= 12; ++id) {
        if (id == static_cast<int>(EffectID::SmokeS_Red)) continue;
        EXPECT_EQ(fx->GetPrefab(static_cast<EffectID>(id)), nullptr);
        EXPECT_EQ(fx->Request(static_cast<EffectID>(id), {0, 0, 0}), nullptr);
        // A delay of 0.05 s is three frames, so the ten frames after the loop let a wrongly kept
        // request come due before the objects are counted.
        fx->DelayRequest(static_cast<EffectID>(id), {0, 0, 0}, engine::kIdentity, 0.05f);
    }
    frames(10);
    EXPECT_EQ(world.objectCount(), before);
}

TEST_F(EffectManagerTest, TheScaledRequestSetsTheLocalScale) {
    engine::GameObject* obj = fx->Request(EffectID::SmokeS, {0, 1, 0}, engine::kIdentity, 2.5f);
    ASSERT_TRUE(obj);
    EXPECT_EQ(obj->transform().localScale(), engine::Vec3(2.5f));
}

TEST_F(EffectManagerTest, AGameTimeDelayWaitsWhileFrozenAndARealTimeDelayDoesNot) {
    engine.time().setTimeScale(0);
    fx->DelayRequest(EffectID::SmokeS, {0, 0, 0}, engine::kIdentity, 0.1f);
    fx->DelayRequestRealtime(EffectID::Explosion, {0, 0, 0}, engine::kIdentity, 0.1f);
    // Five frames are 0.083 s, just short of the 0.1 s delay.
    frames(5);
    EXPECT_EQ(pooled(EffectID::Explosion), 0);
    frames(2);  // 0.117 real seconds
    EXPECT_EQ(pooled(EffectID::Explosion), 1);
    EXPECT_EQ(pooled(EffectID::SmokeS), 0);

    frames(60);
    EXPECT_EQ(pooled(EffectID::SmokeS), 0) << "game time is still frozen";
    engine.time().setTimeScale(1);
    // The frozen frames must not count towards the delay: it needs its full 0.1 s from here, and
    // seven frames give 0.117 s.
    frames(7);
    EXPECT_EQ(pooled(EffectID::SmokeS), 1);
}

TEST_F(EffectManagerTest, ALoopingSystemKeepsItsObjectForever) {
    engine::GameObject& obj = world.createObject("looping");
    auto& system = obj.addComponent<engine::ParticleSystem>();
    system.looping = true;
    // Without this the system could start by itself, and the check before Play() would not show
    // that an unstarted object is kept.
    system.playOnAwake = false;
    system.rateOverTime = 10;
    auto& base = obj.addComponent<game::ParticleBase>();
    frames(5);
    EXPECT_TRUE(obj.activeSelf()) << "never given back before its first Play";
    base.Play();
    frames(300);
    EXPECT_TRUE(obj.activeSelf());
}

TEST_F(EffectManagerTest, AnObjectWithoutParticleSystemsIsGivenBackOnlyAfterPlay) {
    engine::GameObject& obj = world.createObject("empty");
    auto& base = obj.addComponent<game::ParticleBase>();
    frames(3);
    EXPECT_TRUE(obj.activeSelf());
    base.Play();
    EXPECT_EQ(base.childNum, 0);
    frames(1);
    EXPECT_TRUE(obj.activeSelf()) << "no own system: nothing ever gives it back";
}

}  // namespace
}  // namespace feedback_test
