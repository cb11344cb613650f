// Running, top speeds, the ready gate, sliding, falling and the one-request-
// per-step rule of the running character, on the real rival template.

#include <cmath>

#include "CharaFixture.h"

using namespace engine;
using chara_test::Status;
using game::CharaControl;
using game::RivalControl;

namespace {

class LocomotionTest : public chara_test::CharaFixture {
  protected:
    /// Flat ground over X [-5, 5], Z [-5, 60] with a lane on it at X 0.
    void groundWithLane() {
        slab("Ground", -0.02f, -5, 5, -5, 60);
        slab("Line", 0, -0.6f, 0.6f, -5, 60);
    }
};

struct SpeedCase {
    const char* name;
    const char* layer;
    int level;
    int gems;
    float topSpeed;
};

class TopSpeedTest : public LocomotionTest, public testing::WithParamInterface<SpeedCase> {};

TEST_P(TopSpeedTest, TopSpeedFollowsRoleLevelAndGemsAndIsReachedInTopSpeedOverTwoSeconds) {
    const SpeedCase& c = GetParam();
    groundWithLane();
    RivalControl& r = rival({0, 0, 0});
    r.gameObject().setLayer(world.layers().layerIndex(c.layer));
    r.SetLevel(c.level);
    frames(1);
    for (int i = 0; i < c.gems; ++i) r.PickGem();
    EXPECT_FLOAT_EQ(r.maxSpeed, c.topSpeed);
    EXPECT_EQ(r.IsPlayer, std::string(c.layer) == "Player");

    play();
    frames(1);  // the first ready frame only starts the run
    EXPECT_EQ(r.Status(), Status::Run);
    EXPECT_EQ(r.Speed(), 0);
    // Top speed / 2 seconds of frames, give or take the one frame that float sums may add.
    const int toTop = static_cast<int>(std::lround(c.topSpeed / CharaControl::Acc / Dt));
    frames(toTop - 1);
    EXPECT_LT(r.Speed(), c.topSpeed);
    frames(2);
    EXPECT_FLOAT_EQ(r.Speed(), c.topSpeed);
    frames(60);
    EXPECT_FLOAT_EQ(r.Speed(), c.topSpeed);
    EXPECT_EQ(r.Status(), Status::Run);
    // The body really moves at that speed, straight ahead (contacts may nudge it by micrometres).
    EXPECT_NEAR(r.GetVelocity().z, c.topSpeed, 0.01f);
    EXPECT_NEAR(r.transform().position().x, 0, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Roles, TopSpeedTest,
                         testing::Values(SpeedCase{"Player", "Player", 0, 0, 3.0f},
                                         SpeedCase{"RivalLevel1", "Npc", 1, 0, 2.5f},
                                         SpeedCase{"RivalLevel0", "Npc", 0, 0, 2.75f},
                                         SpeedCase{"RivalLevel2", "Npc", 2, 0, 2.75f},
                                         SpeedCase{"RivalLevel1OneGem", "Npc", 1, 1, 3.25f},
                                         SpeedCase{"PlayerTwoGems", "Player", 0, 2, 3.5f}),
                         [](const testing::TestParamInfo<SpeedCase>& p) { return p.param.name; });

TEST_F(LocomotionTest, NothingMovesOrCountsBeforePlayBegins) {
    groundWithLane();
    RivalControl& r = rival({0, 0, 2});
    frames(90);
    EXPECT_EQ(r.Status(), Status::Idle);
    EXPECT_EQ(r.timer, 0);
    EXPECT_EQ(r.Speed(), 0);
    EXPECT_NEAR(r.transform().position().z, 2, 1e-4f);
    play();
    frames(1);
    EXPECT_EQ(r.Status(), Status::Run);
}

TEST_F(LocomotionTest, ALaneWithGroundUnderItIsRunOnWithoutFallingButALaneAloneIsFallenThrough) {
    // The ground probe looks for "Ground" only, and a runner pressed onto a lane
    // dips below the falling threshold now and then: a lane with no ground
    // under it drops the runner into a fall that no new contact ever ends.
    slab("Ground", -0.02f, -5, 0.9f, -5, 60);  // under the left lane only
    slab("Line", 0, -0.6f, 0.6f, -5, 60);
    slab("Line", 0, 1.4f, 2.6f, -5, 60);
    RivalControl& onGround = rival({0, 0, 0});
    RivalControl& bare = rival({2, 0, 0});
    frames(1);
    play();
    bool groundFell = false, bareFell = false;
    for (int i = 0; i < 300; ++i) {
        frames(1);
        groundFell |= onGround.Status() != Status::Run;
        bareFell |= bare.Status() == Status::Fall;
    }
    EXPECT_FALSE(groundFell);
    EXPECT_GT(onGround.transform().position().z, 10);
    EXPECT_TRUE(bareFell);
}

TEST_F(LocomotionTest, RunningOffTheGroundsEdgeFallsAndBelowTheSeaEnds) {
    slab("Ground", -0.02f, -5, 5, -5, 3);
    slab("Line", 0, -0.6f, 0.6f, -5, 3);
    gm->SeaHeight = -3;
    RivalControl& r = rival({0, 0, 0});
    frames(1);
    play();
    ASSERT_TRUE(runUntil([&] { return r.Status() == Status::Fall; }, 300));
    EXPECT_GT(r.transform().position().z, 2.5f);
    EXPECT_TRUE(r.IsAlive());
    ASSERT_TRUE(runUntil([&] { return r.Status() != Status::Fall; }, 300));
    EXPECT_EQ(r.Status(), Status::End);
    EXPECT_LT(r.transform().position().y, gm->SeaHeight);
    frames(static_cast<int>(1.2f / Dt) + 2);
    EXPECT_EQ(r.Status(), Status::None);
}

TEST_F(LocomotionTest, OnePendingRequestRunsPerPhysicsStepAndATakeOffBeatsAKnockBack) {
    slab("Ground", 0, -5, 5, -5, 60);
    RivalControl& r = rival({0, 0, 0});
    frames(30);  // settled on the ground, not yet playing
    r.jumpVel = {0, 4, 0};
    r.reqJump = true;
    r.KnockBack(-kForward, 0);
    engine.frame(Time::kFixedStep);  // exactly one physics step
    EXPECT_FALSE(r.reqJump);
    EXPECT_TRUE(r.reqKnockBack);
    EXPECT_GT(r.GetVelocity().y, 3);
    EXPECT_NEAR(r.GetVelocity().z, 0, 1e-3f);
    engine.frame(Time::kFixedStep);
    EXPECT_FALSE(r.reqKnockBack);
    EXPECT_NEAR(r.GetVelocity().z, -6, 1e-3f);
}

TEST_F(LocomotionTest, ForceSlideTwiceWithOneLineOnlyForgetsItAndAThirdSlidesAgain) {
    slab("Ground", -0.02f, -5, 5, -5, 60);
    RivalControl& r = rival({0, 0, 0});
    frames(1);
    play();
    frames(30);
    const int npc = world.layers().layerIndex("Npc");
    r.ForceSlide({2, 0, 1.5f}, 7);
    EXPECT_EQ(r.Status(), Status::Slide);
    EXPECT_EQ(r.slidLineNo, 7);
    EXPECT_EQ(r.gameObject().layerName(), "CharaNoHit");
    EXPECT_EQ(r.moveVec, kRight);
    r.ForceSlide({2, 0, 1.5f}, 7);
    EXPECT_EQ(r.slidLineNo, -1);
    EXPECT_EQ(r.Status(), Status::Slide);
    r.ForceSlide({2, 0, 1.5f}, 7);
    EXPECT_EQ(r.slidLineNo, 7);

    ASSERT_TRUE(runUntil([&] { return r.Status() != Status::Slide; }, 120));
    EXPECT_EQ(r.Status(), Status::Run);
    EXPECT_EQ(r.gameObject().layer(), npc);
    frames(1);  // the snap onto the line's end is a move of the next step
    EXPECT_NEAR(r.transform().position().x, 2, 1e-4f);
}

TEST_F(LocomotionTest, ASlideToTheCurrentXGoesLeftAndEndsInTheNextFrame) {
    slab("Ground", -0.02f, -5, 5, -5, 60);
    RivalControl& r = rival({1, 0, 0});
    frames(1);
    play();
    frames(10);
    r.ForceSlide({r.transform().position().x, 0, 0.5f}, 3);
    EXPECT_EQ(r.moveVec, -kRight);
    frames(1);
    EXPECT_EQ(r.Status(), Status::Run);
}

}  // namespace
