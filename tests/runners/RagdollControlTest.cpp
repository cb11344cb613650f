/*
 * Follows a ragdoll from its activation by Set to its removal. Until Set is called the doll is
 * inert; afterwards pushes and joint breaks are requested at once but carried out later, in
 * physics steps. Removal has three causes, tested apart from each other: lying still, sinking
 * below the sea and reaching a time limit that depends on the kind of death. A player's ragdoll is
 * exempt from them.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "RunnerFixture.h"
#include "engine/physics/CharacterJoint.h"

namespace {

using engine::Vec3;
using game::RagdollControl;

class RagdollControlTest : public runner_test::RunnerFixture {
  protected:
    void SetUp() override {
        startStage();
        doll = &ragdoll({0, 0, 8});
        // Turns false once the doll is destroyed, which the raw pointer cannot show; tests that
        // expect a removal ask the ref.
        ref = engine::Ref<RagdollControl>(doll);
    }
    // Null for the root, which hangs on no joint, and for a bone whose joint has snapped.
    engine::CharacterJoint* jointAt(size_t i) const {
        return doll->rigidAry[i] ? doll->rigidAry[i]->getComponent<engine::CharacterJoint>() : nullptr;
    }
    engine::Rigidbody& bone(size_t i) const { return *doll->rigidAry[i]; }
    /// A ragdoll that never comes to rest: no floor, no sea.
    void dropIntoTheVoid() {
        world.destroy(*ground);
        gm->SeaHeight = -1e9f;
    }

    RagdollControl* doll = nullptr;
    engine::Ref<RagdollControl> ref;
};

TEST_F(RagdollControlTest, SetCollectsTheBonesRootFirstHeadThird) {
    // In order, the first six arguments are: player's ragdoll, explosion centre, whole-body break,
    // head shot, crawling, and squared distance to the player.
    doll->Set(false, {0, 0, 0}, false, false, false, 4, 0);
    ASSERT_EQ(doll->rigidAry.size(), 11u);
    EXPECT_EQ(bone(0).gameObject().name(), "Hips");
    EXPECT_EQ(bone(1).gameObject().name(), "Spine");
    EXPECT_EQ(bone(2).gameObject().name(), "Head");
    for (const auto& b : doll->rigidAry) EXPECT_FALSE(b->isKinematic()) << b->gameObject().name();
    EXPECT_EQ(jointAt(0), nullptr);
    EXPECT_FLOAT_EQ(doll->PlayerDistSq, 4);
    EXPECT_FLOAT_EQ(doll->maxTime, RagdollControl::MaxTimeNorm);
    EXPECT_TRUE(engine::nearlyEqual(doll->GetPos(), bone(0).transform().position()));
}

TEST_F(RagdollControlTest, APushWithoutAHitLimbIsAnExplosionOnTheRootFromItsCentre) {
    // The centre lies 0.5 below and 0.5 behind the hips, so a push away from it has to go up and
    // forward.
    const Vec3 hips = doll->transform().position() + Vec3(0, 0.95f, 0);
    doll->Set(false, hips + Vec3(0, -0.5f, -0.5f), false, false, false, 0, 0);
    doll->AddForceReq({0, 0, 0}, engine::ForceMode::Impulse, nullptr);
    EXPECT_TRUE(doll->isForced);
    oneStep();
    EXPECT_FALSE(doll->isForced);
    EXPECT_GT(bone(0).velocity().y, 1.0f);
    EXPECT_GT(bone(0).velocity().z, 1.0f) << "away from the centre";
}

TEST_F(RagdollControlTest, APushOnAHitLimbMovesThatLimb) {
    doll->Set(false, {0, 0, 0}, false, false, false, 0, 0);
    engine::Rigidbody& shin = bone(8);
    doll->AddForceReq({0, 0, 8}, engine::ForceMode::VelocityChange, &shin);
    oneStep();
    // The joints pass part of the 8 on to the rest of the body, so the limb keeps less but must
    // still lead the head clearly.
    EXPECT_GT(shin.velocity().z, 2.0f);
    EXPECT_GT(shin.velocity().z, bone(2).velocity().z + 1.0f);
}

TEST_F(RagdollControlTest, AWholeBodyBreakComesAfterAFifthOfASecondAndSparesTheSpine) {
    doll->Set(false, {0, 0, 0}, true, false, false, 0, 0);
    seconds(0.15f);
    for (size_t i = 1; i < doll->rigidAry.size(); ++i)
        EXPECT_EQ(jointAt(i)->breakForce(), engine::kUnbreakable) << i;
    seconds(0.3f);
    ASSERT_NE(jointAt(1), nullptr);
    EXPECT_EQ(jointAt(1)->breakForce(), engine::kUnbreakable);
    int snapped = 0;
    for (size_t i = 2; i < doll->rigidAry.size(); ++i) {
        engine::CharacterJoint* j = jointAt(i);
        // A snapped joint is gone, so null counts as broken; one that still holds must at least
        // have been weakened below 1.
        EXPECT_TRUE(!j || j->breakForce() < 1) << i;
        snapped += !j;
    }
    EXPECT_GT(snapped, 0) << "the strain of the fall snaps them";
}

TEST_F(RagdollControlTest, AHeadShotSnapsTheHeadInTheFirstStepAndThrowsIt) {
    doll->Set(false, {0, 0, 0}, false, true, false, 0, 0);
    doll->AddForceReq({0, 6, 4}, engine::ForceMode::VelocityChange, nullptr);
    EXPECT_FALSE(doll->isForced) << "kept for the head, no separate push";
    EXPECT_FLOAT_EQ(doll->maxTime, RagdollControl::MaxTimeHS);
    oneStep();
    EXPECT_FALSE(doll->isHeadBreakReq);
    engine::CharacterJoint* neck = jointAt(2);
    EXPECT_TRUE(!neck || neck->breakForce() < 1);
    EXPECT_GT(bone(2).velocity().y, 2.0f);
    EXPECT_NEAR(bone(0).velocity().y, 0, 1.0f) << "the root is not pushed";
}

TEST_F(RagdollControlTest, NothingHappensBeforeSet) {
    // The sea is far above the doll, which would remove it at once if it were active.
    gm->SeaHeight = 100;
    seconds(0.5f);
    EXPECT_TRUE(ref);
    EXPECT_EQ(doll->timer, 0);
}

TEST_F(RagdollControlTest, LyingStillForThreeSecondsInAllRemovesIt) {
    doll->Set(false, {0, 0, 0}, false, false, false, 0, 0);
    seconds(3);
    EXPECT_TRUE(ref);
    EXPECT_GT(doll->stopTime, 0.5f);
    // Ten seconds in all, short of the 13 s limit, so only the time spent at rest can have removed
    // it.
    seconds(7);
    EXPECT_FALSE(ref) << "gone before its 13 s limit";
}

TEST_F(RagdollControlTest, SinkingBelowTheSeaRemovesIt) {
    doll->Set(false, {0, 0, 0}, false, false, false, 0, 0);
    frame();
    EXPECT_TRUE(ref);
    gm->SeaHeight = 5;
    frames(2);
    EXPECT_FALSE(ref);
}

struct LimitCase {
    std::string name;
    bool headShot, crawl;
    float limit;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class RagdollLimitTest : public RagdollControlTest, public testing::WithParamInterface<LimitCase> {};

TEST_P(RagdollLimitTest, ARagdollThatNeverRestsGoesAtItsTimeLimit) {
    const LimitCase c = GetParam();
    // With no floor to rest on and no sea to sink in, only the time limit is left to remove it.
    dropIntoTheVoid();
    doll->Set(false, {0, 0, 0}, false, c.headShot, c.crawl, 0, 0);
    // Brackets the limit by 0.1 s on both sides: a crawling doll is alive at 6.9 s and gone at 7.1
    // s.
    seconds(c.limit - 0.1f);
    EXPECT_TRUE(ref);
    seconds(0.2f);
    EXPECT_FALSE(ref);
}

INSTANTIATE_TEST_SUITE_P(Limits, RagdollLimitTest,
                         testing::Values(LimitCase{"Crawling", false, true, 7},
                                         LimitCase{"HeadShot", true, false, 8},
                                         LimitCase{"Normal", false, false, 13}),
                         [](const testing::TestParamInfo<LimitCase>& p) { return p.param.name; });

TEST_F(RagdollControlTest, APlayersRagdollIsNeverRemoved) {
    dropIntoTheVoid();
    doll->Set(true, {0, 0, 0}, false, false, false, 0, 0);
    gm->SeaHeight = 100;
    // Longer than the longest limit of 13 s, and below the sea all the while: either would remove
    // another ragdoll.
    seconds(14);
    EXPECT_TRUE(ref);
    EXPECT_GT(doll->timer, 13.5f);
}

}  // namespace
