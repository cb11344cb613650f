/*
 * Fires single arrows at one kind of obstacle at a time and checks what becomes of the arrow and
 * of the thing it hit. Arrows come from the fixture's shoot, wait in Init until a physics step
 * launches them, and then are in Fly. From there an arrow either lies still in Vanish for a while
 * or goes straight back to the object pool, which shows as an inactive object. Tests that need the
 * stage in play call GetReady before shooting, because damage depends on the stage's state.
 */
#include <gtest/gtest.h>

#include "../stage/ArenaFixture.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TrailRenderer.h"
#include "game/core/ObjectPool.h"
#include "game/gimmicks/GmkBarrel.h"
#include "game/items/CoinControl.h"
#include "game/targets/TargetBase.h"

using namespace engine;
using arena_test::ArenaFixture;
using game::ArrowControl;
using Status = game::ArrowControl::eStatus;

class ArrowTest : public ArenaFixture {
  protected:
    void SetUp() override { startStage(); }

    /// Runs until the arrow leaves `Fly` or is given back, at most `limit` seconds.
    void flyUntilDone(ArrowControl& a, float limit = 2) {
        // Init counts as still under way, because a new arrow waits there for its launch. Running
        // out of time is not reported, so callers must check the arrow's state themselves.
        for (int i = 0; i < static_cast<int>(limit / Dt); ++i) {
            frame();
            if (a.status != Status::Fly && a.status != Status::Init) return;
            // An arrow given back to the pool may still read Fly, so its active flag has to be
            // tested as well as its status.
            if (!a.gameObject().activeInHierarchy()) return;
        }
    }
    /// Pierced arrows stuck under `obj`.
    int piercedUnder(GameObject& obj) const {
        int n = 0;
        for (Transform* c : obj.transform().children())
            if (c->gameObject().name() == "ArrowPierced" && c->gameObject().activeInHierarchy()) ++n;
        return n;
    }
    /// A target whose body part `Part` (layer "Target") sits at `centre`.
    GameObject& target(Vec3 centre, int life) {
        // Life sits on the root and the collider on the child part, as on a jointed figure. The
        // arrow has to find the TargetBase from the part it hit, while the pierced arrow hangs
        // under that part.
        GameObject& root = world.createObject("Dummy");
        root.setLayer(world.layers().layerIndex("Target"));
        root.addComponent<game::TargetBase>().lifeMax = life;
        GameObject& part = addBox("Part", "Target", centre, {1, 2, 0.5f});
        part.transform().setParent(&root.transform(), true);
        return part;
    }
    Vec3 start{0, 1, 5};
    Vec3 forwardVel{0, 0, 30};
};

// The wait is checked from both sides: still there after 4.9 s, gone after 5.1 s. Meanwhile the
// body is kinematic and its collider is off, so nothing can push the arrow and it hits nothing.
TEST_F(ArrowTest, OnTheGroundItStopsDeadForFiveSecondsThenGoes) {
    ArrowControl& a = shoot({0, 1, 5}, {0, -10, 10});
    flyUntilDone(a);
    ASSERT_EQ(a.status, Status::Vanish);
    const Vec3 where = a.transform().position();
    EXPECT_TRUE(a.rb->isKinematic());
    EXPECT_FALSE(a.col->enabled());
    EXPECT_FALSE(a.trail->enabled());
    seconds(4.9f);
    EXPECT_TRUE(a.gameObject().activeInHierarchy());
    EXPECT_TRUE(nearlyEqual(a.transform().position(), where));
    seconds(0.2f);
    EXPECT_FALSE(a.gameObject().activeInHierarchy());
}

// The part's front face is at z = 8.75, so the arrow covers 3.75 units at 30 per second and hits
// after about 0.125 s, far inside the limit of flyUntilDone. The flying arrow goes back to the
// pool; what stays in the target is a separate object named ArrowPierced.
TEST_F(ArrowTest, ATargetTakesOneDamageKeepsAPiercedArrowAndTheArrowGoes) {
    GameObject& part = target({0, 1, 9}, 3);
    ArrowControl& a = shoot(start, forwardVel);
    flyUntilDone(a);
    EXPECT_FALSE(a.gameObject().activeInHierarchy());
    EXPECT_EQ(part.transform().root().gameObject().getComponent<game::TargetBase>()->Life(), 2);
    EXPECT_EQ(piercedUnder(part), 1);
    EXPECT_FALSE(a.trail->enabled());
}

TEST_F(ArrowTest, AfterTheStageEndedATargetTakesNoDamageButKeepsThePiercedArrow) {
    GameObject& part = target({0, 1, 9}, 3);
    gm->GetReady();
    // The stage is put in play first and then ended, so this is a finished stage rather than one
    // that never began. Life stays at 3, but the pierced arrow is still left behind.
    gm->GameOver(0.1f);
    ArrowControl& a = shoot(start, forwardVel);
    flyUntilDone(a);
    EXPECT_FALSE(a.gameObject().activeInHierarchy());
    EXPECT_EQ(part.transform().root().gameObject().getComponent<game::TargetBase>()->Life(), 3);
    EXPECT_EQ(piercedUnder(part), 1);
}

TEST_F(ArrowTest, ABarrelIsLitWithoutAPiercedArrow) {
    GameObject& placed = world.instantiate(*tmpl("Prefabs/Gimmick/Barrel"), Pose{{0, 0.5f, 9}, kIdentity});
    // A lit barrel may be destroyed while the loop runs, so it is held through Ref, which can be
    // tested for emptiness, and not through a plain reference.
    const Ref<GameObject> barrel(&placed);
    const Ref<game::GmkBarrel> fuse(placed.getComponent<game::GmkBarrel>());
    gm->GetReady();
    ArrowControl& a = shoot(start, forwardVel);
    bool lit = false;
    int pierced = 0;
    for (int i = 0; i < 30 && !lit; ++i) {
        frame();
        // The order matters: an empty fuse already counts as lit and ends the expression before
        // either object is used. Being destroyed or having left Idle counts as lit too.
        lit = !fuse || barrel->isDestroying() || fuse->GetStatus() != game::GmkBarrel::eStatus::Idle;
        // Counted in every frame while the barrel exists, since a count after the loop could come
        // too late.
        if (barrel) pierced = piercedUnder(*barrel);
    }
    EXPECT_TRUE(lit);
    EXPECT_FALSE(a.gameObject().activeInHierarchy());
    EXPECT_EQ(pierced, 0);
}

TEST_F(ArrowTest, OtherGimmicksAndObstaclesKeepAPiercedArrow) {
    for (const char* layer : {"Gimmick", "Obstacle"}) {
        SCOPED_TRACE(layer);
        GameObject& wall = addBox("Wall", layer, {0, 1, 9}, {2, 2, 0.5f});
        ArrowControl& a = shoot(start, forwardVel);
        flyUntilDone(a);
        EXPECT_FALSE(a.gameObject().activeInHierarchy());
        EXPECT_EQ(piercedUnder(wall), 1);
        // The first wall is removed, and a frame is run, before the next layer's wall goes to the
        // same place, so the second arrow can meet only the new one.
        world.destroy(wall);
        frame();
    }
}

TEST_F(ArrowTest, ALiveCoinIsTakenAndATakenOneLetsTheArrowFlyOn) {
    GameObject& coinObj = world.instantiate(*tmpl("Prefabs/Item/Coin"), Pose{{0, 1, 6}, kIdentity});
    game::CoinControl* coin = coinObj.getComponent<game::CoinControl>();
    ASSERT_NE(coin, nullptr);
    // Restart is what makes the coin live. The second coin below skips this call, and that is the
    // only difference in its setup.
    coin->Restart();
    coinObj.getComponent<Rigidbody>()->setKinematic(true);  // live, but held in the arrow's way
    gm->GetReady();
    // The coin is 0.8 ahead, which takes about 0.03 s at 30 units per second, so three frames are
    // enough for the arrow to reach it.
    ArrowControl& a = shoot({0, 1, 5.2f}, forwardVel);
    frames(3);
    EXPECT_FALSE(coinObj.activeInHierarchy());  // taken: back in the pool
    EXPECT_FALSE(a.gameObject().activeInHierarchy());
    EXPECT_EQ(gm->pickedCoin, 1);

    // A coin that is not live (never thrown) does not stop an arrow.
    GameObject& dead = world.instantiate(*tmpl("Prefabs/Item/Coin"), Pose{{0, 1, 6}, kIdentity});
    dead.getComponent<Rigidbody>()->setKinematic(true);
    ArrowControl& b = shoot({0, 1, 5.2f}, forwardVel);
    frames(3);
    EXPECT_TRUE(dead.activeInHierarchy());
    EXPECT_TRUE(b.gameObject().activeInHierarchy());
    // The arrow has passed the coin's place and is still in Fly, and the pick-up count is still 1
    // from the first coin.
    EXPECT_EQ(b.status, Status::Fly);
    EXPECT_EQ(gm->pickedCoin, 1);
}

TEST_F(ArrowTest, ItIsGivenBackInItsFirstFlyingFrameBelowMinusTwenty) {
    ArrowControl& a = shoot({50, -21, 0}, {0, -10, 0});
    frame();  // launched in this frame's physics step
    // Whether a physics step falls into the first frame depends on timing. If it did not, the
    // arrow is still in Init and needs one more frame to launch.
    if (a.status == Status::Init) frame();
    EXPECT_FALSE(a.gameObject().activeInHierarchy());
}

TEST_F(ArrowTest, AHandPlacedArrowFliesAlongZAtTenUnitsPerSecond) {
    // Placed straight from the prefab and not through shoot, so nobody gives it a velocity. It
    // starts in None and launches itself with the default (0, 0, 10) and a generatedId of 0.
    GameObject& obj = world.instantiate(*gm->prefabArrow, Pose{{30, 5, 0}, kIdentity});
    ArrowControl* a = obj.getComponent<ArrowControl>();
    EXPECT_EQ(a->status, Status::None);
    frames(3);
    EXPECT_EQ(a->status, Status::Fly);
    EXPECT_EQ(a->initVel, Vec3(0, 0, 10));
    EXPECT_EQ(a->generatedId, 0);
    EXPECT_NEAR(a->GetVel().z, 10, 1e-3f);
}

TEST_F(ArrowTest, ItsNoseFollowsItsPathAndAReusedArrowStartsFresh) {
    ArrowControl& a = shoot({0, 1, 5}, {0, 8, 15});
    // After 0.6 s the upward speed has dropped from 8 to about 2 and the arrow is still about 4
    // units up, so its nose must have turned a good way from the launch direction.
    seconds(0.6f);
    ASSERT_EQ(a.status, Status::Fly);
    EXPECT_TRUE(nearlyEqual(a.transform().forward(), glm::normalize(a.GetVel()), 0.05f));
    game::ObjectPool::instance()->ReleasePooledObject(a.gameObject());
    ArrowControl& again = shoot({10, 1, 5}, {0, 0, 20});
    // The pool hands out the very same object. A z speed of 20, not the earlier 15, shows that
    // nothing of the first flight is left in it.
    EXPECT_EQ(&again, &a);
    frames(2);
    EXPECT_EQ(again.status, Status::Fly);
    EXPECT_NEAR(again.GetVel().z, 20, 0.5f);
    EXPECT_NEAR(again.GetVel().x, 0, 1e-3f);
}
