// What a running character does on contact: knock-back by the one dead ahead,
// knock-out by obstacles, landing on the landing area with its confetti, and
// leaving the race at the goal.

#include <set>
#include <vector>

#include "CharaFixture.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "game/feedback/EffectManager.h"
#include "game/feedback/ParticleBase.h"

using namespace engine;
using chara_test::Status;
using game::RivalControl;

namespace {

class ContactsTest : public chara_test::CharaFixture {
  protected:
    void ground(float z1 = 60) { slab("Ground", 0, -5, 5, -5, z1); }
    /// Starts play with every placed runner set up.
    void start() {
        frames(1);
        play();
    }
};

struct AheadCase {
    const char* name;
    float otherX;
    bool knockedBack;
};

class KnockBackTest : public ContactsTest, public testing::WithParamInterface<AheadCase> {};

TEST_P(KnockBackTest, OnlyARunnerDeadAheadKnocksBack) {
    const AheadCase& c = GetParam();
    ground();
    // A runner standing still in the way: another rival, frozen in place.
    RivalControl& ahead = rival({c.otherX, 0, 2.5f});
    RivalControl& r = rival({0, 0, 0});
    start();
    ahead.gameObject().getComponent<Rigidbody>()->setKinematic(true);
    ahead.status = Status::None;
    bool knocked = false;
    float speedBefore = 0;
    for (int i = 0; i < 120 && !knocked; ++i) {
        speedBefore = r.Speed();
        frames(1);
        knocked = r.Status() == Status::KnockBack;
    }
    EXPECT_EQ(knocked, c.knockedBack);
    if (knocked) {
        EXPECT_NEAR(r.Speed(), speedBefore * 0.4f, 0.05f);
        frames(2);
        EXPECT_LT(r.GetVelocity().z, -3);  // pushed back
        frames(static_cast<int>(0.3f / Dt));
        EXPECT_EQ(r.Status(), Status::Run);
    }
}

INSTANTIATE_TEST_SUITE_P(Offsets, KnockBackTest,
                         testing::Values(AheadCase{"SameX", 0, true},
                                         // 0.01 across over 2.5 ahead is 0.23 degrees off straight.
                                         AheadCase{"SlightlyAside", 0.01f, false}),
                         [](const testing::TestParamInfo<AheadCase>& p) { return p.param.name; });

TEST_F(ContactsTest, ASlidingRunnerIsNeverKnockedBack) {
    ground();
    RivalControl& r = rival({0, 0, 0});
    start();
    frames(10);
    r.ForceSlide({2, 0, 0}, 1);
    EXPECT_EQ(r.moveVec.z, 0);  // the dead-ahead rule needs a forward drive
}

TEST_F(ContactsTest, AnObstacleKnocksARunnerOutOnceAndItEndsAfterTheKnockOut) {
    ground();
    slab("Obstacle", 1.5f, -1, 1, 3, 3.5f);
    RivalControl& r = rival({0, 0, 0});
    start();
    ASSERT_TRUE(runUntil([&] { return r.Status() == Status::Futtobi; }, 180));
    EXPECT_FALSE(r.IsAlive());
    EXPECT_FALSE(r.meshObj->activeSelf());
    EXPECT_FALSE(r.colli->enabled());
    EXPECT_TRUE(r.rb->isKinematic());
    EXPECT_EQ(r.anim->speed(), 0);
    frames(30);
    const float timer = r.timer;
    r.Futtobi(r.transform().position());  // a second knock-out changes nothing
    EXPECT_EQ(r.timer, timer);
    ASSERT_TRUE(runUntil([&] { return r.Status() == Status::End; }, 90));
    EXPECT_NEAR(r.timer, 0, Dt);
    ASSERT_TRUE(runUntil([&] { return r.Status() == Status::None; }, 80));
    EXPECT_FALSE(r.IsAlive());
}

TEST_F(ContactsTest, AFallingRunnerIsNotKnockedOutByAnObstacleItLandsOn) {
    slab("Ground", 0, -5, 5, -5, 2);
    slab("Obstacle", -1.5f, -5, 5, 2, 30);  // the drop below the edge is a hazard
    gm->SeaHeight = -10;
    RivalControl& r = rival({0, 0, 0});
    start();
    ASSERT_TRUE(runUntil([&] { return r.Status() == Status::Fall; }, 300));
    frames(90);
    EXPECT_EQ(r.Status(), Status::Fall);  // an obstacle is no landing, and no knock-out
    EXPECT_TRUE(r.IsAlive());
}

/// A fall from the ground's edge onto the landing area, with confetti counted.
class LandingTest : public ContactsTest {
  protected:
    LandingTest() {
        slab("Ground", 0, -5, 5, -5, 2);
        landArea(-1.5f, -5, 5, 2, 40);
        fx = &world.createObject("EffectManager").addComponent<game::EffectManager>();
        land = &world.createObject("TrnsLand").transform();
        gm->TrnsLand = land;
    }
    /// Runs the landing with the landing area's start `shortBy` units beyond
    /// where the runner lands; how many confetti bursts it fires.
    int landAndCountConfetti(float shortBy) {
        RivalControl& r = rival({0, 0, 0});
        start();
        // The confetti has no template of its own; a stand-in shows each burst.
        std::string error;
        fx->FxList[static_cast<int>(game::EffectManager::ID::Confetti)] =
            engine.assets().loadTemplate("Prefabs/Effect/FxSmokeS", error);
        EXPECT_TRUE(runUntil([&] { return r.Status() == Status::Landing; }, 300));
        EXPECT_TRUE(r.doNotjump);
        land->setPosition({0, 0, r.transform().position().z + shortBy});
        const float landedZ = r.transform().position().z;
        int bursts = 0;
        std::set<int> wasActive;
        for (int i = 0; i < 300; ++i) {
            frames(1);
            std::set<int> active;
            for (game::ParticleBase* p : world.findObjectsOfType<game::ParticleBase>()) {
                if (!p->gameObject().activeInHierarchy()) continue;
                active.insert(p->instanceId());
                if (!wasActive.contains(p->instanceId())) ++bursts;
            }
            wasActive = active;
            if (i == 60) {
                EXPECT_TRUE(r.landingEnd);
                r.status = Status::Landing;  // entering the landing again launches nothing more
                r.timer = 0;
            }
        }
        EXPECT_EQ(r.Status(), Status::None);
        EXPECT_NEAR(r.transform().position().z, landedZ, 1.0f);  // the landing area stops the runner
        return bursts;
    }
    game::EffectManager* fx = nullptr;
    Transform* land = nullptr;
};

TEST_F(LandingTest, OneBurstForALandingLessThanOneAreaShort) { EXPECT_EQ(landAndCountConfetti(5), 1); }
TEST_F(LandingTest, NoneForALandingOneAreaShort) { EXPECT_EQ(landAndCountConfetti(10.5f), 0); }
TEST_F(LandingTest, TwoBurstsOneAreaIn) { EXPECT_EQ(landAndCountConfetti(-15), 2); }
TEST_F(LandingTest, ThreeBurstsAtMostFarIn) { EXPECT_EQ(landAndCountConfetti(-35), 3); }

TEST_F(ContactsTest, ARivalAtTheGoalLeavesTheOthersWayAndCoastsToAStop) {
    ground();
    RivalControl& r = rival({0, 0, 0});
    start();
    frames(90);
    const float speed = r.Speed();
    ASSERT_GT(speed, 2.5f);
    r.GoalIn();
    EXPECT_EQ(gm->GoalChara, 1);
    EXPECT_EQ(r.gameObject().layerName(), "CharaNoHit");
    EXPECT_EQ(r.Status(), Status::Lose);
    const int coast = static_cast<int>(speed / 4 / Dt);
    frames(coast - 2);
    EXPECT_EQ(r.Status(), Status::Lose);
    EXPECT_GT(r.GetVelocity().z, 0);
    frames(4);
    EXPECT_EQ(r.Status(), Status::End);
    EXPECT_EQ(r.Speed(), 0);
}

TEST_F(ContactsTest, GemsRaiseTheTopSpeedAtOnceAndWaterWithoutARingTemplateMakesNoObject) {
    ground();
    RivalControl& r = rival({0, 0, 0});
    r.SetLevel(1);
    world.createObject("EffectManager").addComponent<game::EffectManager>();
    start();
    EXPECT_FLOAT_EQ(r.maxSpeed, 2.5f);
    r.PickGem();
    EXPECT_FLOAT_EQ(r.maxSpeed, 3.25f);
    const size_t before = world.objectCount();
    r.SetInWater(true, 0.3f);
    r.SetInWater(true, 0.5f);
    EXPECT_FALSE(r.effWaterRing);
    EXPECT_EQ(world.objectCount(), before);
    EXPECT_FLOAT_EQ(r.waterHeight, 0.52f);
    frames(150);  // at top speed
    EXPECT_NEAR(r.GetVelocity().z, r.Speed() * game::CharaControl::WaterDampen, 0.01f);
}

}  // namespace
