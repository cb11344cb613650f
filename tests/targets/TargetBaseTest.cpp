/*
 * Checks how a target takes damage: when a hit is accepted, what it costs, the smoke it leaves and
 * what happens when life runs out. Damage calls Death on the last life, so a subclass that
 * overrides Death can be killed without ending the stage. Effects and the stage controller are
 * optional to a hit.
 */
#include "StageFixture.h"
#include "game/core/ObjectPool.h"
#include "game/feedback/EffectManager.h"
#include "game/targets/TargetBase.h"

using namespace engine;
using game::TargetBase;

namespace {

/// A target that only counts its deaths (a plain TargetBase would end the stage).
class CountingTarget : public TargetBase {
  public:
    int deaths = 0;
    Vec3 deathPos{0};
    void Death(Vec3 hitPos) override {
        ++deaths;
        deathPos = hitPos;
    }
};

// Supplies an effect manager with a minimal smoke template, so that puffs can be counted and found
// by name.
class TargetBaseTest : public targets_test::StageFixture {
  protected:
    TargetBaseTest() {
        assets.write("Resources/Fx/Smoke.json", R"({"name": "Smoke"})");
        std::string error;
        smoke = engine.assets().loadTemplate("Fx/Smoke", error);
        GameObject& fxObj = world.createObject("EffectManager");
        fxObj.addComponent<game::EffectManager>().FxSmokeS_ = smoke;
    }

    template <class T>
    T& spawn(int lifeMax) {
        T& t = world.createObject("Target").addComponent<T>();
        t.lifeMax = lifeMax;
        frames(1);  // first-frame set-up fills the life
        return t;
    }
    // Counts the puffs the object pool holds for the smoke template, which makes it a running
    // total across one test.
    int smokes() const { return game::ObjectPool::instance()->pooledCount(*smoke); }
    bool hit(TargetBase& t) { return t.Damage({1, 2, 3}, {0, 0, -1}, 1); }

    TemplateRef smoke;
};

TEST_F(TargetBaseTest, LifeRunsOutOnTheLastHitAndADeadTargetRefusesHits) {
    for (int lifeMax : {1, 10}) {
        SCOPED_TRACE(lifeMax);
        CountingTarget& t = spawn<CountingTarget>(lifeMax);
        EXPECT_EQ(t.Life(), lifeMax);
        // With a life of 1 this loop does not run and the first hit already kills; with 10 it
        // makes nine hits and the tenth kills.
        for (int i = 1; i < lifeMax; ++i) ASSERT_TRUE(hit(t));
        EXPECT_EQ(t.deaths, 0);
        EXPECT_TRUE(hit(t));
        EXPECT_EQ(t.deaths, 1);
        EXPECT_EQ(t.deathPos, Vec3(1, 2, 3));

        // The second pass starts with the puffs of the first, so only the difference counts.
        const int smokesBefore = smokes();
        EXPECT_FALSE(hit(t));
        EXPECT_EQ(t.deaths, 1);
        EXPECT_EQ(t.Life(), 0);
        EXPECT_EQ(smokes(), smokesBefore);
    }
    EXPECT_FALSE(gm->IsClear);
}

TEST_F(TargetBaseTest, EachCountedHitPuffsSmokeAtTheHitLookingAlongTheNormal) {
    CountingTarget& t = spawn<CountingTarget>(5);
    // Two lives are lost, 5 to 3, but the hit still leaves a single puff.
    ASSERT_TRUE(t.Damage({1, 2, 3}, {1, 0, 0}, 2));
    EXPECT_EQ(t.Life(), 3);
    ASSERT_EQ(smokes(), 1);
    GameObject* puff = world.find("Smoke");
    ASSERT_NE(puff, nullptr);
    EXPECT_TRUE(nearlyEqual(puff->transform().position(), {1, 2, 3}));
    EXPECT_TRUE(nearlyEqual(puff->transform().forward(), {1, 0, 0}));
}

TEST_F(TargetBaseTest, HitsAfterTheStageEndedAreRefusedWithoutSmoke) {
    CountingTarget& t = spawn<CountingTarget>(1);
    // Set after spawn has filled the life, so the refusal comes from the ended stage and not from
    // an empty target.
    gm->IsClear = true;
    EXPECT_FALSE(hit(t));
    EXPECT_EQ(t.Life(), 1);
    EXPECT_EQ(t.deaths, 0);
    EXPECT_EQ(smokes(), 0);
}

TEST_F(TargetBaseTest, PlainTargetClearsTheStageAtOnceWhenItsLifeRunsOut) {
    play();
    TargetBase& t = spawn<TargetBase>(2);
    ASSERT_TRUE(hit(t));
    EXPECT_FALSE(gm->IsClear);
    ASSERT_TRUE(hit(t));
    EXPECT_TRUE(gm->IsClear);
}

TEST_F(TargetBaseTest, WithoutEffectsOrStageControllerAHitStillCounts) {
    world.destroy(gm->gameObject());
    world.destroy(*world.find("EffectManager"));
    // Lets the removals take effect before the target is made. The fixture's gm and tm belonged to
    // the destroyed object and must not be used from here on.
    frames(1);
    CountingTarget& t = spawn<CountingTarget>(1);
    EXPECT_TRUE(hit(t));
    EXPECT_EQ(t.deaths, 1);
}

}  // namespace
