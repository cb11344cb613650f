// Balls hook onto ropes and hanging balls, break loose, pop up, are lost and
// carried into the goal; impulses come once, in the next physics step.

#include <gtest/gtest.h>

#include "BallFixture.h"

namespace balls_test {
namespace {

// Every test runs on its own instance, for which SetUp resets the ball numbers and makes a new
// manager. A ball starts Idle, goes to Holding when it hooks on, and leaves through End or GoalIn.
// Changes that land in a later frame are awaited with until, whose short limits are part of what
// is checked.
class BallTest : public BallFixture {};

TEST_F(BallTest, ALooseBallTouchingARopeHangsFromItAtTheContactWithTheFullBreakForce) {
    BallControl& b = hungOnBar({0, 3, 10});
    EXPECT_EQ(b.gameObject().layerName(), "BallHolding");
    ASSERT_NE(b.Joint(), nullptr);
    EXPECT_EQ(b.Joint()->connectedBody(), world.find("Rope")->getComponent<engine::Rigidbody>());
    EXPECT_FALSE(b.Joint()->enablePreprocessing());
    EXPECT_GE(b.Joint()->breakForce(), 50000);
    EXPECT_LE(b.Joint()->breakForce(), 50100);
    EXPECT_EQ(b.HangingBall(), nullptr);
    // The bar is 0.2 thick, so its underside is at 2.9; a ball of radius 0.3 touching it has its
    // centre at 2.6.
    EXPECT_TRUE(engine::nearlyEqual(b.rb->position(), Vec3(0, 2.6f, 10), 0.05f)) << "hangs at the contact";
}

TEST_F(BallTest, ARopeWithoutABodyHoldsTheBallAtAFixedPointThatNeverBreaksByLoad) {
    // The bar is made here because hungOnBar gives its bar a kinematic body. Without one the joint
    // has nothing to connect to, hence the null connectedBody below.
    bar({0, 3, 10}, false);
    BallControl& b = ball({0, 2.5f, 10});
    b.rb->setVelocity({0, 3, 0});
    ASSERT_TRUE(until([&] { return b.Status() == Status::Holding; }));
    EXPECT_EQ(b.Joint()->connectedBody(), nullptr);
    EXPECT_EQ(b.Joint()->breakForce(), engine::kUnbreakable);
    seconds(2);
    EXPECT_EQ(b.Status(), Status::Holding);
    EXPECT_NEAR(b.rb->position().y, 2.6f, 0.05f);
}

TEST_F(BallTest, ABallOnABallGetsHalfTheBreakForceAndTheUpperOneCarriesOnlyOne) {
    BallControl& a = hungOnBar({0, 3, 10});
    // The second ball starts 0.7 below the first one's centre. Two radii make 0.6, so it rises
    // through a gap of 0.1 before they touch.
    BallControl& b = hungOnBall(a);
    ASSERT_NE(b.Joint(), nullptr);
    EXPECT_GE(b.Joint()->breakForce(), 25000);
    EXPECT_LE(b.Joint()->breakForce(), 25050);
    EXPECT_EQ(b.Joint()->connectedBody(), a.rb.get());
    EXPECT_EQ(b.HangingBall(), &a);
    EXPECT_TRUE(a.IsHanged);

    // A third ball thrown at the upper one bounces off.
    BallControl& c = ball(a.rb->position() + Vec3(0, 0, -1.2f));
    // Without gravity the ball flies level along Z. It has 1.2 - 0.6 = 0.6 to cover at speed 4,
    // about 0.15 s, so the half second below includes the hit.
    c.rb->setUseGravity(false);
    c.rb->setVelocity({0, 0, 4});
    seconds(0.5f);
    EXPECT_EQ(c.Status(), Status::Idle);
    EXPECT_EQ(c.Joint(), nullptr);
    ASSERT_TRUE(a.IsHanged);
    ASSERT_EQ(b.Joint()->connectedBody(), a.rb.get());
    c.KillBall();

    // Once the lower ball re-hooks onto a rope, the upper one can take another.
    engine::GameObject& rope2 = bar(b.rb->position() + Vec3(0, 0, 3));
    // The bar's top is now 0.25 below the ball's centre, inside its radius of 0.3. This overlap of
    // 0.05 gives the contact that moves the ball's joint from the upper ball to the rope.
    rope2.transform().setPosition(b.rb->position() + Vec3(0, -0.35f, 0));
    ASSERT_TRUE(until([&] { return !a.IsHanged; }, 1));
    EXPECT_EQ(b.Status(), Status::Holding);
    EXPECT_EQ(b.Joint()->connectedBody(), rope2.getComponent<engine::Rigidbody>())
        << b.Joint()->connectedBody()->gameObject().name() << " " << b.Joint()->connectedBody()->position().z;
    EXPECT_GE(b.Joint()->breakForce(), 50000) << "not halved on a rope";
    EXPECT_EQ(b.HangingBall(), nullptr);

    // The same throw as the one that bounced off. Only the upper ball's cleared IsHanged lets this
    // one hook on.
    BallControl& d = ball(a.rb->position() + Vec3(0, 0, -1.2f));
    d.rb->setUseGravity(false);
    d.rb->setVelocity({0, 0, 4});
    ASSERT_TRUE(until([&] { return d.Status() == Status::Holding; }, 1));
    EXPECT_EQ(d.HangingBall(), &a);
}

TEST_F(BallTest, ABallKnockedLooseOutsideTheGoalPopsUpAndIsGoneOneAndAHalfSecondsLater) {
    BallControl& b = hungOnBar({0, 3, 10});
    // Nothing above the ball to pop into: it still hangs from the rope's body.
    world.find("Rope")->getComponent<engine::BoxCollider>()->setEnabled(false);
    seconds(0.2f);
    ASSERT_EQ(b.Status(), Status::Holding);
    b.Damage();
    ASSERT_TRUE(until([&] { return b.Status() == Status::End; }, 0.1f));
    EXPECT_EQ(b.Joint(), nullptr);
    // Taken after the status has turned to End but before the next physics step, so the difference
    // isolates the pop from any speed the ball already had.
    const float before = b.rb->velocity().y;
    engine.frame(0.021f);  // one physics step
    const float pop = b.rb->velocity().y - before;
    // Gravity acts in the same step and takes a little off the pop, so only the lower bound needs
    // slack.
    EXPECT_GE(pop, 3 - 0.25f);
    EXPECT_LE(pop, 9);
    // About 1.32 s have passed after this wait and 1.62 s after the next, one on each side of the
    // 1.5 s limit.
    seconds(1.3f);
    EXPECT_FALSE(isOut(b));
    seconds(0.3f);
    EXPECT_TRUE(isOut(b));
}

TEST_F(BallTest, DamageAndGoalInWithoutAJointDoNothing) {
    BallControl& b = ball({0, 0.3f, 10});
    b.Damage();
    b.GoalIn();
    seconds(0.5f);
    EXPECT_EQ(b.Status(), Status::Idle);
    EXPECT_FALSE(b.IsGoalIn());
}

TEST_F(BallTest, ASpoutedBallLeapsUpInItsFirstPhysicsStepOnly) {
    BallControl& b = ball({0, 1, 10}, true);
    engine.frame(0.021f);
    const Vec3 v = b.rb->velocity();
    EXPECT_GE(v.y, 8 - 0.25f);
    EXPECT_LE(v.y, 8.8f);
    EXPECT_LE(std::fabs(v.x), 0.1f);
    EXPECT_LE(std::fabs(v.z), 0.1f);
    engine.frame(0.021f);
    EXPECT_LT(b.rb->velocity().y, v.y) << "only gravity from now on";
}

TEST_F(BallTest, KillBallReturnsTheBallToThePoolInItsNextFrame) {
    BallControl& b = ball({0, 0.3f, 10});
    // The status is End as soon as the call returns, but the object is handed back during the next
    // frame, without the 1.5 s wait of a ball knocked loose.
    b.KillBall();
    EXPECT_EQ(b.Status(), Status::End);
    frame();
    EXPECT_TRUE(isOut(b));
}

TEST_F(BallTest, ByDefaultNoCullLineIsSet) {
    BallControl& far = ball({0, 0.3f, -5000});
    seconds(0.5f);
    EXPECT_EQ(far.Status(), Status::Idle);
}

TEST_F(BallTest, BallsBelowTheFloorOrBehindTheCullLineAreLost) {
    gm->BallCullZ = 5;
    // Z 10 is on the kept side of the cull line at 5, so only the height of -16 can end this ball.
    // The next two differ only in Z, 4 against 6.
    BallControl& fallen = ball({30, -16, 10});
    BallControl& behind = ball({0, 0.3f, 4});
    BallControl& inside = ball({0, 0.3f, 6});
    frame();
    EXPECT_EQ(fallen.Status(), Status::End);
    EXPECT_EQ(behind.Status(), Status::End);
    EXPECT_EQ(inside.Status(), Status::Idle);
}

TEST_F(BallTest, ABallCarriedIntoTheGoalIsNotLostBelowTheFloorButIsBehindTheCullLine) {
    BallControl& b = hungOnBar({0, 3, 10});
    b.GoalIn();
    // The flag is set by the call itself; the status follows only once the joint has gone, so the
    // two can differ for a moment.
    EXPECT_TRUE(b.IsGoalIn());
    ASSERT_TRUE(until([&] { return b.Status() == Status::GoalIn; }, 0.1f));
    EXPECT_EQ(b.gameObject().layerName(), "BallHolding") << "the hole looks for it";
    // This is lower than the -16 that ends an ordinary ball.
    b.transform().setPosition({30, -20, 10});
    seconds(0.2f);
    EXPECT_EQ(b.Status(), Status::GoalIn);
    gm->BallCullZ = 20;
    // Back above the floor, so that only the cull line, now at 20 with the ball at 10, can end it.
    b.transform().setPosition({0, 1, 10});
    frame();
    EXPECT_EQ(b.Status(), Status::End);
}

TEST_F(BallTest, TheGoalPushGoesDownAndForwardOnceAfterTheJointBreaks) {
    BallControl& b = hungOnBar({0, 3, 10});
    b.GoalIn();
    engine.frame(0.021f);
    // The ball hung still before, so its whole velocity here comes from the push and one step of
    // gravity.
    const engine::Vec3 v = b.rb->velocity();
    EXPECT_NEAR(v.z, 3.5f, 0.3f);
    EXPECT_LT(v.y, -3);
    EXPECT_EQ(b.Status(), Status::GoalIn);
}

TEST_F(BallTest, TheRestingHeightIsRecordedOnlyInTheHoleAfterTwoSecondsAtRestAndOnlyDownwards) {
    addBox("Shelf", "Default", {30, -1.5f, 10}, {4, 1, 4});  // top at -1
    addBox("Floor", "Default", {40, -3.5f, 10}, {4, 1, 4});  // top at -3
    BallControl& b = hungOnBar({30, 3, 10});
    b.GoalIn();
    ASSERT_TRUE(until([&] { return b.Status() == Status::GoalIn; }, 0.1f));
    // Puts the ball at its resting height, 0.3 above the shelf's top at -1 or the floor's at -3.
    // Both velocities are cleared so that it counts as resting without having to settle first.
    auto placeOn = [&](float x) {
        b.transform().setPosition({x, x < 35 ? -0.7f : -2.7f, 10});
        b.rb->setVelocity(Vec3(0));
        b.rb->setAngularVelocity(Vec3(0));
    };
    placeOn(30);
    // Longer than the two seconds needed, so the missing HoleIn is the only thing that prevents a
    // record.
    seconds(2.5f);
    EXPECT_EQ(b.GoalPosY, 0) << "not in the hole";
    // In the hole, but too soon after entering the goal.
    BallControl& late = hungOnBar({34, 3, 10});
    late.GoalIn();
    late.HoleIn();
    seconds(0.2f);
    late.transform().setPosition({30, -0.7f, 11.5f});
    late.rb->setVelocity(Vec3(0));
    // With the 0.2 s above this makes 1.7 s since the goal, still short of two.
    seconds(1.5f);
    EXPECT_EQ(late.GoalPosY, 0);

    b.HoleIn();
    // A short wait is enough, because this ball entered the goal and came to rest long ago.
    seconds(0.2f);
    EXPECT_NEAR(b.GoalPosY, -0.7f, 0.05f);
    EXPECT_NEAR(manager->MaxGoalPosY, -0.7f, 0.05f);
    placeOn(40);
    seconds(1);
    EXPECT_NEAR(b.GoalPosY, -2.7f, 0.05f) << "lower: recorded";
    EXPECT_NEAR(manager->MaxGoalPosY, -0.7f, 0.05f) << "the maximum only rises";
    placeOn(30);
    seconds(1);
    EXPECT_NEAR(b.GoalPosY, -2.7f, 0.05f) << "higher: not recorded";
}

TEST_F(BallTest, AMovingBallInTheHoleRecordsNothing) {
    addBox("Floor", "Default", {30, -3.5f, 10}, {4, 1, 40});
    BallControl& b = hungOnBar({30, 3, 10});
    b.GoalIn();
    b.HoleIn();
    ASSERT_TRUE(until([&] { return b.Status() == Status::GoalIn; }, 0.1f));
    // This is the resting height above the floor's top at -3, so height cannot be why nothing is
    // recorded. The floor reaches from Z -10 to 30, which keeps it under the ball as it moves on
    // from 0.
    b.transform().setPosition({30, -2.7f, 0});
    b.rb->setUseGravity(false);
    for (int i = 0; i < 180; ++i) {
        // Set again before each frame, so that friction cannot bring the ball to rest.
        b.rb->setVelocity({0, 0, 2});
        frame();
    }
    EXPECT_EQ(b.GoalPosY, 0);
}

TEST_F(BallTest, WholeChainsFallApartFromTheTop) {
    BallControl& a = hungOnBar({0, 3, 10});
    BallControl& b = hungOnBall(a);
    BallControl& c = hungOnBall(b);
    ASSERT_EQ(c.HangingBall(), &b);
    a.Damage();
    // Each holds the first frame in which its ball was seen at End. The strict comparisons below
    // need a later frame for each link down, and a ball that never falls keeps -1 and fails them.
    int frameA = -1, frameB = -1, frameC = -1;
    for (int i = 0; i < 30; ++i) {
        frame();
        if (frameA < 0 && a.Status() == Status::End) frameA = i;
        if (frameB < 0 && b.Status() == Status::End) frameB = i;
        if (frameC < 0 && c.Status() == Status::End) frameC = i;
    }
    ASSERT_GE(frameA, 0);
    EXPECT_GT(frameB, frameA);
    EXPECT_GT(frameC, frameB);
}

TEST_F(BallTest, ABallThatReHookedOntoARopeIgnoresTheBallItOnceHungFromAndItsReuse) {
    BallControl& a = hungOnBar({0, 3, 10});
    BallControl& b = hungOnBall(a);
    engine::GameObject& rope2 = bar(b.rb->position() + Vec3(0, 0, 3));
    rope2.transform().setPosition(b.rb->position() + Vec3(0, -0.35f, 0));
    ASSERT_TRUE(until([&] { return !a.IsHanged; }, 1));
    // Kept now because the pool hands the same object out again below, and a then refers to the
    // restarted ball.
    const int aNumber = a.UniqueId;

    // The ball it hung from is lost, goes back to the pool and is taken again.
    a.Damage();
    seconds(2);
    ASSERT_TRUE(isOut(a));
    BallControl& reused = ball({0, 0.3f, 20});
    ASSERT_EQ(&reused, &a);
    EXPECT_NE(reused.UniqueId, aNumber);
    // Ending the reused ball must not reach the one that once hung from it, which now belongs to
    // the rope.
    reused.KillBall();
    seconds(0.5f);
    EXPECT_EQ(b.Status(), Status::Holding);
    EXPECT_NE(b.Joint(), nullptr);
}

TEST_F(BallTest, ABallHangingFromABallThatWasReusedLetsGoInsteadOfFollowingIt) {
    BallControl& a = hungOnBar({0, 3, 10});
    BallControl& b = hungOnBall(a);
    // Taken back and restarted without ever being lost (a requester reusing it).
    game::ObjectPool::instance()->ReleasePooledObject(a.gameObject());
    BallControl& reused = ball({0, 0.3f, 20});
    ASSERT_EQ(&reused, &a);
    // The link reads as null at once, before any frame has run, although the pointer would still
    // lead to a live ball. Letting go follows within the next frames.
    EXPECT_EQ(b.HangingBall(), nullptr);
    ASSERT_TRUE(until([&] { return b.Status() == Status::End; }, 0.2f));
    EXPECT_FALSE(reused.IsHanged);
}

TEST_F(BallTest, RestartClearsEverythingAndTheBallHooksAgain) {
    BallControl& b = hungOnBar({0, 3, 10});
    b.GoalIn();
    b.HoleIn();
    // Set by hand, together with IsHanged, so that Restart has values other than the defaults to
    // clear.
    b.GoalPosY = -4;
    b.IsHanged = true;
    game::ObjectPool::instance()->ReleasePooledObject(b.gameObject());
    BallControl& again = ball({5, 2.5f, 10});
    again.rb->setVelocity({0, 3, 0});
    ASSERT_EQ(&again, &b);
    EXPECT_EQ(again.Status(), Status::Idle);
    EXPECT_EQ(again.Joint(), nullptr);
    // The component itself must be gone, not just the ball's pointer to it.
    EXPECT_EQ(again.gameObject().getComponent<engine::HingeJoint>(), nullptr);
    EXPECT_EQ(again.gameObject().layerName(), "Ball");
    EXPECT_FALSE(again.IsGoalIn());
    EXPECT_FALSE(again.IsHoleIn());
    EXPECT_FALSE(again.IsHanged);
    EXPECT_EQ(again.GoalPosY, 0);
    // No frame has run since the restart, so the bar is in place before the ball starts to rise.
    // The first bar spans X -1 to 1 and cannot be the one it hooks onto.
    bar({5, 3, 10});
    ASSERT_TRUE(until([&] { return again.Status() == Status::Holding; }, 1));
}

}  // namespace
}  // namespace balls_test
