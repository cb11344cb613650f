// The ball spawner and the shared ball numbers, the goal block and the goal hole.

#include <gtest/gtest.h>

#include <cmath>

#include "BallFixture.h"
#include "game/balls/GoalBlock.h"
#include "game/balls/GoalHole.h"
#include "game/feedback/EffectManager.h"
#include "game/feedback/ParticleBase.h"

namespace balls_test {
namespace {

using game::BallGenerator;
using game::GoalHole;

class GoalTest : public BallFixture {
  protected:
    /// A spawner that waits to be told.
    BallGenerator& spawner(Vec3 position, Vec3 scale, int genMax) {
        // Turning genOnAwake off before the first frame leaves the spawner silent until the test
        // calls GenerateMain, so the test decides when the balls appear.
        engine::GameObject& obj = world.createObject("BallGenerator");
        obj.transform().setPosition(position);
        obj.transform().setLocalScale(scale);
        auto& gen = obj.addComponent<BallGenerator>();
        gen.prefabBall = prefabBall;
        gen.genMax = genMax;
        gen.genOnAwake = false;
        frame();
        return gen;
    }
    std::vector<BallControl*> balls() const { return world.findObjectsOfType<BallControl>(); }
    engine::GameObject& triggerBox(const std::string& name, Vec3 centre, Vec3 size) {
        engine::GameObject& obj = world.createObject(name);
        obj.transform().setPosition(centre);
        // The box is a trigger, so bodies pass through it and are only reported, as a goal line or
        // a hole needs.
        auto& box = obj.addComponent<engine::BoxCollider>();
        box.setSize(size);
        box.setTrigger(true);
        return obj;
    }
};

// The spawner's scale is the size of its area: a scale of 4 by 2 around (4, 20) puts balls within
// 2 of the centre in x and within 1 in z. Numbers start at one, so after 12 balls the shared
// counter stands at 13, the next number to give.
TEST_F(GoalTest, ASpawnerDropsItsBallsLooseOverItsAreaWithRisingNumbersFromOne) {
    BallGenerator& gen = spawner({4, 1, 20}, {4, 1, 2}, 12);
    gen.GenerateMain();
    const auto made = balls();
    ASSERT_EQ(made.size(), 12u);
    for (size_t i = 0; i < made.size(); ++i) {
        const BallControl& b = *made[i];
        EXPECT_EQ(b.UniqueId, static_cast<int>(i) + 1);
        EXPECT_EQ(b.Status(), Status::Idle);
        EXPECT_EQ(b.gameObject().layerName(), "Ball");
        const Vec3 p = b.transform().position();
        EXPECT_LE(std::fabs(p.x - 4), 2 + 1e-5f);
        EXPECT_LE(std::fabs(p.z - 20), 1 + 1e-5f);
        EXPECT_FLOAT_EQ(p.y, 1.25f);
    }
    EXPECT_EQ(BallGenerator::GetTotalBallNum(), 13);
}

// genOnAwake keeps its default here, so the spawner runs without being told. GeneratedNum becomes
// 1 although no ball exists, so it must not be read as a number of live balls.
TEST_F(GoalTest, ASpawnerWithTheDefaultCountSpawnsNothing) {
    engine::GameObject& obj = world.createObject("BallGenerator");
    auto& gen = obj.addComponent<BallGenerator>();
    gen.prefabBall = prefabBall;
    frame();
    EXPECT_EQ(gen.GeneratedNum(), 1) << "spawned at its first frame";
    EXPECT_TRUE(balls().empty());
}

TEST_F(GoalTest, ALooseBallAtTheGoalBlockIsRemovedAndAHangingOneIsCarriedInAndCountedOnce) {
    gm->BallMngr = manager;
    triggerBox("GoalBlock", {0, 1.5f, 14}, {8, 3, 0.5f}).addComponent<game::GoalBlock>();
    BallControl& loose = ball({-2, 0.3f, 12});
    // The block's near face is at z = 13.75, so at 4 units per second from z = 12 the loose ball
    // gets there in under half a second, well within the 40 frames below.
    loose.rb->setVelocity({0, 0, 4});
    BallControl& hanging = hungOnBar({2, 2, 12});
    engine::Rigidbody* rope = world.find("Rope")->getComponent<engine::Rigidbody>();
    frames(40);
    EXPECT_TRUE(isOut(loose));
    EXPECT_EQ(manager->GoalInNum, 0);

    // The rope carries its ball across the goal line, and back again.
    for (int i = 0; i < 90; ++i) {
        // 45 steps of 0.1 carry the rope 4.5 units forward, taking the ball from z = 12 past the
        // block's far face at 14.25, and 45 more bring the rope back. GoalInNum must still be 1
        // afterwards, so the return trip adds nothing.
        rope->movePosition(rope->position() + Vec3(0, 0, i < 45 ? 0.1f : -0.1f));
        frame();
    }
    EXPECT_EQ(manager->GoalInNum, 1);
    EXPECT_TRUE(hanging.IsGoalIn());
    EXPECT_EQ(hanging.Status(), Status::GoalIn);
    // Going in also takes the ball off its rope: the joint is gone and the ball is free to fall.
    EXPECT_EQ(hanging.Joint(), nullptr);
}

TEST_F(GoalTest, ThePlayerAtTheGoalBlockSetsOffTwoConfettiBurstsATenthOfASecondLater) {
    auto& fx = world.createObject("EffectManager").addComponent<game::EffectManager>();
    fx.FxConfettiC_ = tmpl("Prefabs/Effect/FxConfettiC");
    triggerBox("GoalBlock", {0, 1.5f, 14}, {8, 3, 0.5f}).addComponent<game::GoalBlock>();
    engine::GameObject& player = addBox("Runner", "Player", {0, 1, 11}, {1, 1, 1});
    auto& body = player.addComponent<engine::Rigidbody>();
    body.setKinematic(true);
    frame();
    int arrivedAt = -1, burstAt = -1;
    std::vector<Vec3> bursts;
    for (int i = 0; i < 60 && bursts.empty(); ++i) {
        // Set before the frame runs, so when the loop stops, burstAt holds the index of the very
        // frame in which the confetti appeared.
        burstAt = i;
        body.movePosition(body.position() + Vec3(0, 0, 0.1f));
        frame();
        // The loop ends after the first frame that shows any particles, so the count of two below
        // also proves that both bursts start in the same frame.
        for (game::ParticleBase* p : world.findObjectsOfType<game::ParticleBase>())
            bursts.push_back(p->transform().position());
        // The runner is 1 deep, so its front is 0.5 ahead of its centre, and the block begins at
        // 14 - 0.25 = 13.75. Starting from z = 11, the front gets there after about 23 steps of
        // 0.1.
        if (arrivedAt < 0 && body.position().z + 0.5f > 13.75f) arrivedAt = i;  // its front in the block
    }
    ASSERT_EQ(bursts.size(), 2u);
    ASSERT_GE(arrivedAt, 0);
    EXPECT_NEAR((burstAt - arrivedAt) * Dt, 0.1f, 0.04f);
    // Both bursts sit 3 units beyond the block's centre at z = 14, at its height of 1.5, and 2.5
    // to either side.
    EXPECT_TRUE(engine::nearlyEqual(bursts[0], {-2.5f, 1.5f, 17}));
    EXPECT_TRUE(engine::nearlyEqual(bursts[1], {2.5f, 1.5f, 17}));
}

TEST_F(GoalTest, TheHoleCountsEveryEntryOfAHangingOrCarriedBallAndGivesTheStageItsBaseHeight) {
    engine::GameObject& bottom = world.createObject("HoleBottom");
    bottom.transform().setPosition({30, -4, 10});
    engine::GameObject& holeObj = triggerBox("GoalHole", {30, -2, 10}, {4, 2, 4});
    auto& hole = holeObj.addComponent<GoalHole>();
    hole.holeObj = &bottom;
    // HoleInNum is static and would carry over from an earlier stage. A leftover 7 shows that the
    // hole's first frame resets it to 0.
    GoalHole::HoleInNum = 7;
    frame();
    EXPECT_EQ(GoalHole::HoleInNum, 0);
    EXPECT_FLOAT_EQ(gm->GoalHoleBaseY, -4);

    BallControl& carried = hungOnBar({30, 3, 10});
    // GoalIn releases the hanging ball, which then falls from y = 3 into the hole. The trigger
    // spans y from -3 to -1, so a height below -2.5 means the ball is well inside.
    carried.GoalIn();
    ASSERT_TRUE(until([&] { return carried.Status() == Status::GoalIn; }, 0.1f));
    BallControl& loose = ball({31, 2, 10});
    ASSERT_TRUE(until([&] { return carried.rb->position().y < -2.5f; }));
    // The loose ball falls in as well; the extra frames give it time to enter, so a count of 1
    // shows that it was ignored and not merely late.
    frames(20);
    EXPECT_TRUE(carried.IsHoleIn());
    EXPECT_FALSE(loose.IsHoleIn());
    EXPECT_EQ(GoalHole::HoleInNum, 1);
    // Out and in again: counted again.
    carried.transform().setPosition({30, 2, 10});
    // Moving the ball to y = 2 takes it out of the trigger, and clearing its speed makes it fall
    // from rest as before. The ball is already marked as holed, yet the new entry raises the count
    // to 2.
    carried.rb->setVelocity(Vec3(0));
    ASSERT_TRUE(until([&] { return carried.rb->position().y < -2.5f; }));
    frames(5);
    EXPECT_EQ(GoalHole::HoleInNum, 2);
}

}  // namespace
}  // namespace balls_test
