/*
 * Follows a barrel from being hit to its blast: the status change, the explosion at a later
 * update, the growing sphere that hurts enemies, and its return to the object pool. The fixture
 * writes small blast and effect templates, hands them to the stage controller and the effect
 * manager, and only then starts play. Barrels and enemies are given frames to start before a test
 * uses them. Counting the pooled blasts tells whether an explosion happened and whether an old
 * blast object was reused.
 */
#include "../targets/StageFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/ObjectPool.h"
#include "game/feedback/EffectManager.h"
#include "game/gimmicks/GmkBarrel.h"
#include "game/gimmicks/GmkExplosion.h"
#include "game/targets/TarEnemy.h"
#include "game/targets/TarMoveSphere.h"

using namespace engine;
using game::GmkBarrel;
using game::GmkExplosion;
using game::TarEnemy;

namespace {

class BarrelTest : public targets_test::StageFixture {
  protected:
    BarrelTest() {
        // The templates have to be on disk before load() asks for them, and the controller and
        // effect manager need theirs before a barrel explodes.
        assets.write("Resources/Blast.json", R"({"name": "Blast", "layer": "Ignore Raycast",
            "components": [{"type": "GmkExplosion"}, {"type": "SphereCollider", "isTrigger": true, "radius": 0.1}]})");
        assets.write("Resources/Boom.json", R"({"name": "Boom"})");
        gm->prefabExpl = load("Blast");
        boom = load("Boom");
        GameObject& fxObj = world.createObject("EffectManager");
        fxObj.addComponent<game::EffectManager>().FxExplosion_ = boom;
        play();
    }
    TemplateRef load(const char* path) {
        std::string error;
        TemplateRef t = engine.assets().loadTemplate(path, error);
        EXPECT_TRUE(t) << error;
        return t;
    }

    GmkBarrel& barrel(Vec3 pos, Vec3 euler = {0, 0, 0}) {
        GameObject& obj = world.createObject("Barrel");
        obj.setLayer(world.layers().layerIndex("Gimmick"));
        obj.transform().setPositionAndRotation(pos, fromEuler(euler));
        // The barrel's origin is at its foot, so the box is raised by half a unit to stand on it.
        // Blast and effect are expected at that same height.
        obj.addComponent<BoxCollider>().setCenter({0, 0.5f, 0});
        GmkBarrel& b = obj.addComponent<GmkBarrel>();
        frames(1);
        return b;
    }
    /// A walking enemy with one kinematic capsule body in the layer "Target".
    TarEnemy& enemy(Vec3 pos, int life = 10) {
        GameObject& obj = world.createObject("Enemy");
        obj.setLayer(world.layers().layerIndex("Target"));
        obj.transform().setPositionAndRotation(pos, fromEuler({0, 180, 0}));
        obj.addComponent<Rigidbody>().setKinematic(true);
        obj.addComponent<CapsuleCollider>().setCenter({0, 1, 0});
        TarEnemy& e = obj.addComponent<TarEnemy>();
        e.lifeMax = life;
        e.speedZ = 0;  // stands in place, walking
        frames(2);
        return e;
    }
    /// The blast objects the pool holds, and how many of them are live.
    int blasts() const { return game::ObjectPool::instance()->pooledCount(*gm->prefabExpl); }
    GmkExplosion* liveBlast() const { return world.findObjectOfType<GmkExplosion>(); }

    TemplateRef boom;
};

TEST_F(BarrelTest, ArrowHitExplodesAtTheNextUpdateAndRemovesTheBarrel) {
    GmkBarrel& b = barrel({1, 0, 8});
    // The barrel's object is gone after the next frame, so b must not be used from then on; the
    // Ref can still be asked.
    const Ref<GameObject> obj(&b.gameObject());
    b.Damage();
    EXPECT_EQ(b.GetStatus(), GmkBarrel::eStatus::Hit);
    EXPECT_EQ(blasts(), 0);
    frames(1);
    EXPECT_FALSE(obj);
    ASSERT_EQ(blasts(), 1);
    GmkExplosion* blast = liveBlast();
    ASSERT_NE(blast, nullptr);
    EXPECT_TRUE(nearlyEqual(blast->transform().position(), {1, 0.5f, 8}));
    GameObject* fx = world.find("Boom");
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(nearlyEqual(fx->transform().position(), {1, 0.5f, 8}));
}

TEST_F(BarrelTest, BlastFollowsTheBarrelsAxesWhileTheEffectGoesStraightUp) {
    GmkBarrel& b = barrel({0, 0.5f, 8}, {0, 0, 90});  // lying on its side: local up is world -X
    b.Damage();
    frames(1);
    ASSERT_NE(liveBlast(), nullptr);
    // Half a unit along the tilted barrel's up axis leads from (0, 0.5, 8) to (-0.5, 0.5, 8). The
    // effect adds its half unit to world Y instead and lands at (0, 1, 8).
    EXPECT_TRUE(nearlyEqual(liveBlast()->transform().position(), {-0.5f, 0.5f, 8}));
    const GameObject* fx = world.find("Boom");
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(nearlyEqual(fx->transform().position(), {0, 1, 8}));
}

TEST_F(BarrelTest, HitAfterTheStageEndedLeavesTheBarrelStanding) {
    GmkBarrel& b = barrel({0, 0, 8});
    gm->IsClear = true;
    b.Damage();
    frames(5);
    // Idle, not Hit: once the stage is cleared the hit is ignored altogether, not merely held back
    // from exploding.
    EXPECT_EQ(b.GetStatus(), GmkBarrel::eStatus::Idle);
    EXPECT_EQ(blasts(), 0);
}

TEST_F(BarrelTest, SlowFuseWaitsHalfASecondAndRelightingRestartsIt) {
    GmkBarrel& b = barrel({0, 0, 8});
    b.setHit(false);
    frames(20);
    // Half a second is 30 frames. By the status check 49 have passed since the first lighting but
    // only 29 since this one, so a fuse that did not restart would have gone off already.
    b.setHit(false);
    frames(29);
    EXPECT_EQ(b.GetStatus(), GmkBarrel::eStatus::Hit);
    frames(2);
    EXPECT_EQ(blasts(), 1);
}

TEST_F(BarrelTest, BlastGrowsThreeUnitsASecondAndGoesBackToThePoolAtFullSize) {
    barrel({0, 0, 8}).Damage();
    frames(1);
    GmkExplosion* blast = liveBlast();
    ASSERT_NE(blast, nullptr);
    // Restart set 0.1 and the explosion's own update of that frame has not run yet.
    EXPECT_NEAR(blast->Radius(), 0.1f, 1e-5f);
    const Ref<GameObject> obj(&blast->gameObject());
    // The radius grows by 0.05 a frame, so after 57 frames it is 0.1 + 2.85 = 2.95 and the blast
    // is still live. Two further frames cover the step past 3, with one to spare for rounding.
    for (int n = 1; n <= 57; ++n) {
        frames(1);
        ASSERT_TRUE(obj->activeSelf()) << n;
        ASSERT_NEAR(blast->Radius(), 0.1f + 3.0f * Dt * static_cast<float>(n), 1e-4f) << n;
    }
    frames(2);
    EXPECT_FALSE(obj->activeSelf());
    EXPECT_TRUE(obj);  // pooled, never destroyed
}

TEST_F(BarrelTest, EachEnemyInReachTakesOneBlastEvenBehindAWall) {
    TarEnemy& near = enemy({1, 0, 8});
    // This enemy stands 2.5 units from the barrel, within the final radius of about 3, and the
    // wall at Z 9.6 lies between them. The far one, 6 units away, is out of reach.
    TarEnemy& behindWall = enemy({0, 0, 10.5f});
    TarEnemy& far = enemy({0, 0, 14});
    GameObject& wall = world.createObject("Wall");
    wall.transform().setPosition({0, 1, 9.6f});
    wall.addComponent<BoxCollider>().setSize({4, 2, 0.2f});
    frames(1);

    barrel({0, 0, 8}).Damage();
    frames(70);
    // A blast takes 3 life. It touches this enemy for many frames, so 7 left, and not less, shows
    // that it strikes each enemy once.
    EXPECT_EQ(near.Life(), 7);
    EXPECT_EQ(behindWall.Life(), 7);
    EXPECT_EQ(far.Life(), 10);
    EXPECT_EQ(near.GetStatus(), TarEnemy::eStatus::Walk);  // stunned and walking again
}

TEST_F(BarrelTest, AnEnemyWalkingInLateIsHitButNotAfterTheRelease) {
    TarEnemy& late = enemy({0, 0, 30});
    TarEnemy& tooLate = enemy({3, 0, 30});
    barrel({0, 0, 8}).Damage();
    frames(55);  // radius 2.85
    // Now 2.5 units from the barrel, which the grown blast already covers, so an enemy that
    // arrives inside it is struck as well as one that the growing edge meets.
    late.transform().setPosition({0, 0, 10.5f});
    frames(10);
    EXPECT_EQ(late.Life(), 7);
    // By now 65 frames have passed since the hit and the blast is back in the pool, so the same
    // spot does no harm.
    tooLate.transform().setPosition({0, 0, 10.5f});
    frames(10);
    EXPECT_EQ(tooLate.Life(), 10);
}

TEST_F(BarrelTest, BlastLeavesOtherBarrelsAndMovingTargetsAlone) {
    // One unit away and well inside the blast's reach, so staying Idle shows that barrels do not
    // set each other off.
    GmkBarrel& neighbour = barrel({1, 0, 8});
    GameObject& ball = world.createObject("Ball");
    ball.setLayer(world.layers().layerIndex("Target"));
    ball.transform().setPosition({-1, 0.5f, 8});
    ball.addComponent<SphereCollider>();
    game::TarMoveSphere& sphere = ball.addComponent<game::TarMoveSphere>();
    frames(1);
    barrel({0, 0, 8}).Damage();
    frames(70);
    EXPECT_EQ(neighbour.GetStatus(), GmkBarrel::eStatus::Idle);
    EXPECT_EQ(sphere.Life(), sphere.lifeMax);
}

TEST_F(BarrelTest, ASecondBarrelDuringTheFirstBlastGetsItsOwnBlast) {
    barrel({0, 0, 8}).Damage();
    GmkBarrel& second = barrel({6, 0, 8});
    // The first blast lives for nearly 60 frames, so after 10 it is still in use and the second
    // explosion needs an object of its own.
    frames(10);
    second.Damage();
    frames(1);
    EXPECT_EQ(blasts(), 2);
    // Long enough for both blasts to be released, so the third explosion can take one from the
    // pool and the count stays at 2.
    frames(70);
    barrel({0, 0, 8}).Damage();
    frames(1);
    EXPECT_EQ(blasts(), 2);  // a released blast is reused
}

TEST_F(BarrelTest, LineOfSightIsBlockedOnlyByScenery) {
    barrel({0, 0, 8}).Damage();
    frames(1);
    GmkExplosion* blast = liveBlast();
    ASSERT_NE(blast, nullptr);
    GameObject& target = world.createObject("Aim");
    target.transform().setPosition({0, 0.5f, 12});
    EXPECT_FALSE(blast->IsHitHurdle(target));
    GameObject& wall = world.createObject("Wall");
    wall.transform().setPosition({0, 1, 10});
    wall.addComponent<BoxCollider>().setSize({4, 2, 0.2f});
    // The wall needs a frame before the query can meet its collider. It spans Y 0 to 2 at Z 10,
    // across the line from the blast at Z 8 to the target at Z 12.
    frames(1);
    EXPECT_TRUE(blast->IsHitHurdle(target));
}

}  // namespace
