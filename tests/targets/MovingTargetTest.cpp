/*
 * Checks how a sphere and a wall target advance, weave, roll, take hits and end the stage. Targets
 * are built by hand with a kinematic body, set up before play() and then stepped by whole frames,
 * 60 to the second. Expected positions and angles are worked out from the frame count, with
 * tolerances for movement that reaches the transform only at a later physics step. The later tests
 * follow a kill from Move through Death to End, and read the stage's result from the shared gm.
 */
#include <cmath>
#include <numbers>

#include "StageFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/targets/TarMoveSphere.h"
#include "game/targets/TarMoveWall.h"

using namespace engine;
using game::TarMoveSphere;
using game::TarMoveWall;

namespace {

class MovingTargetTest : public targets_test::StageFixture {
  protected:
    // Builds a target with its body and collider and hands it the body through rb. Life and speed
    // are set here, before the caller starts play.
    template <class T>
    T& make(Vec3 pos, int life = 10, float speed = 1) {
        GameObject& obj = world.createObject("Mover");
        obj.setLayer(world.layers().layerIndex("Target"));
        obj.transform().setPosition(pos);
        Rigidbody& rb = obj.addComponent<Rigidbody>();
        rb.setKinematic(true);
        rb.setMass(20);
        if constexpr (std::is_same_v<T, TarMoveSphere>)
            obj.addComponent<SphereCollider>();
        else
            obj.addComponent<BoxCollider>();
        T& t = obj.addComponent<T>();
        t.rb = &rb;
        t.lifeMax = life;
        t.speedZ = speed;
        return t;
    }
    // The hit point is taken relative to the target's present position, so it stays on a target
    // that has moved. Returns what Damage returns, which is false once the stage is over.
    template <class T>
    bool hit(T& t) {
        return t.Damage(t.transform().position() + Vec3{0.3f, 0.2f, -0.5f}, {0, 0, -1}, 1);
    }
};

TEST_F(MovingTargetTest, AdvancesAlongMinusZAtItsSpeedOnceAndKeepsItsXWithoutWeave) {
    TarMoveSphere& s = make<TarMoveSphere>({1.25f, 0.5f, 20}, 10, 2);
    TarMoveWall& w = make<TarMoveWall>({-3.5f, 0, 25}, 10, 1.5f);
    // Half a second without play() must leave the target where it was put.
    frames(30);
    EXPECT_EQ(s.transform().position().z, 20);
    play();
    frames(2);  // the first played frame only starts the move
    // Two seconds of movement: the sphere goes from 20 to 16 at speed 2, the wall from 25 to 22 at
    // speed 1.5.
    frames(120);
    for (auto [t, x, z] : {std::tuple{&s.transform(), 1.25f, 20 - 2 * 2.0f},
                           std::tuple{&w.transform(), -3.5f, 25 - 1.5f * 2.0f}}) {
        // Allow for the move still waiting for its physics step.
        EXPECT_NEAR(t->position().z, z, 2 * 2 * Dt + 1e-3f);
        // Compared exactly: with no weave set, x must not pick up even a rounding error.
        EXPECT_EQ(t->position().x, x);
    }
    EXPECT_NEAR(w.transform().eulerAngles().y, 0, 1e-4f);
}

TEST_F(MovingTargetTest, WeaveFollowsASineAroundTheStartingX) {
    TarMoveWall& w = make<TarMoveWall>({2, 0, 25});
    w.ampX = 1.5f;
    w.angRatio = 0.5f;
    play();
    frames(1);
    // Phase 0 at the first moving frame; pi/2 a second later with angRatio 0.5.
    frames(61);
    frames(2);  // let the physics step catch up with the request
    // 62 frames give a phase of about 1.62, just past the crest at pi/2, so x should be near 3.5.
    // The sine is almost flat there, so a frame or two of lag stays well within the tolerance.
    const float phase = 0.5f * std::numbers::pi_v<float> * (62 * Dt);
    EXPECT_NEAR(w.transform().position().x, 2 + 1.5f * std::sin(phase), 0.05f);
}

TEST_F(MovingTargetTest, SphereRollsThirtyDegreesASecondPerUnitOfSpeed) {
    TarMoveSphere& s = make<TarMoveSphere>({0, 0.5f, 30}, 10, 2);
    play();
    frames(2);
    const Quat start = s.transform().rotation();
    frames(60);
    // The rotation made since start, in world axes: turn * start gives the present rotation.
    const Quat turn = s.transform().rotation() * glm::inverse(start);
    // Speed 2 for one second gives 2 * 30 = 60 degrees. The angle says nothing about direction,
    // hence the next check.
    EXPECT_NEAR(glm::degrees(glm::angle(turn)), 60, 2.5f);
    // Rolling towards -Z: the top goes forward (towards the player).
    EXPECT_LT((turn * kUp).z, 0);
}

TEST_F(MovingTargetTest, ThirdHitFreesAndFlingsTheSphereAndClearsHalfASecondLater) {
    TarMoveSphere& s = make<TarMoveSphere>({0, 0.5f, 20}, 3);
    play();
    frames(10);
    ASSERT_TRUE(hit(s));
    ASSERT_TRUE(hit(s));
    EXPECT_EQ(s.GetStatus(), TarMoveSphere::eStatus::Move);
    ASSERT_TRUE(hit(s));
    EXPECT_EQ(s.GetStatus(), TarMoveSphere::eStatus::Death);
    EXPECT_FALSE(s.rb->isKinematic());
    frames(3);
    EXPECT_GT(glm::length(s.rb->velocity()), 1.0f);  // flung away from the hit point
    // With the 3 frames above this makes 29, just short of the 30 in half a second; the 2 frames
    // after the check go past it.
    frames(26);                                      // 0.48 s
    EXPECT_FALSE(gm->IsClear);
    frames(2);
    EXPECT_EQ(s.GetStatus(), TarMoveSphere::eStatus::End);
    EXPECT_TRUE(gm->IsClear);
}

TEST_F(MovingTargetTest, FirstOfTwoMovingTargetsToDieClearsTheStage) {
    // One hit kills this one, while the other keeps all 5 lives, so its refusal of a hit at the
    // end is not due to being dead.
    TarMoveWall& a = make<TarMoveWall>({-2, 0, 20}, 1);
    TarMoveSphere& b = make<TarMoveSphere>({2, 0.5f, 20}, 5);
    play();
    frames(5);
    ASSERT_TRUE(hit(a));
    frames(40);
    EXPECT_TRUE(gm->IsClear);
    EXPECT_EQ(a.GetStatus(), TarMoveWall::eStatus::End);
    EXPECT_FALSE(hit(b));  // the stage is over
}

TEST_F(MovingTargetTest, DeathTimerStopsWhenTheStageEndsOtherwise) {
    TarMoveWall& w = make<TarMoveWall>({0, 0, 20}, 1);
    play();
    frames(5);
    ASSERT_TRUE(hit(w));
    // About 0.17 s into the half-second death delay, so the timer is still running when the game
    // ends.
    frames(10);
    gm->GameOver(0.1f);
    // A full second, long enough for the timer to have reached End had it kept running.
    frames(60);
    EXPECT_EQ(w.GetStatus(), TarMoveWall::eStatus::Death);
}

}  // namespace
