// Rigid body motion: gravity, forces in each mode, kinematic moves, explosions, drag.

#include <cmath>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::ForceMode;

// The launch speed is chosen to reach height 0 after half a second: 0.5 + 1.4525 * 0.5 - 0.5 *
// 9.81 * 0.25 = 0. Stepped integration differs slightly from this formula, hence the tolerance of
// one step.
TEST_F(PhysicsTest, BallisticLaunchCrossesGroundHeightWithinOneStepOfHalfASecond) {
    engine::Rigidbody& rb = ball("Shot", Vec3(0, 0.5f, 0));
    rb.setVelocity(Vec3(0, 1.4525f, 10));
    // Stays -1 if the ball has not come down within 40 steps (0.8 s), which the assertion after
    // the loop reports.
    int crossing = -1;
    for (int k = 1; k <= 40 && crossing < 0; ++k) {
        steps(1);
        if (rb.position().y < 0) crossing = k;
    }
    ASSERT_GT(crossing, 0);
    EXPECT_NEAR(crossing * engine::Time::kFixedStep, 0.5f, engine::Time::kFixedStep + 1e-4f);
    // 10 units/s for 0.5 s gives 5, and one step of error in time is 0.2 units of travel.
    EXPECT_NEAR(rb.position().z, 5.0f, 10 * engine::Time::kFixedStep);
    EXPECT_NEAR(rb.position().x, 0.0f, 1e-5f);
}

// A request and the velocity it should leave. Force and Acceleration act over one 0.02 s step,
// while Impulse and VelocityChange act in full at once; Force and Impulse are divided by the mass.
// With mass 2, a force of 100 gives 100 * 0.02 / 2 = 1, and an impulse of 10 gives 5.
struct ForceCase {
    const char* name;
    ForceMode mode;
    float mass;
    Vec3 applied;
    Vec3 expectedVelocity;  // after one step, no gravity
};

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, OneRequestChangesVelocityAsItsModeSays) {
    const ForceCase c = GetParam();
    engine::Rigidbody& rb = ball("Body", Vec3(0, 5, 0), false);
    rb.setMass(c.mass);
    steps(1);
    rb.addForce(c.applied, c.mode);
    steps(1);
    EXPECT_TRUE(engine::nearlyEqual(rb.velocity(), c.expectedVelocity, 1e-4f))
        << rb.velocity().x << " " << rb.velocity().y << " " << rb.velocity().z;
    steps(1);  // a request is applied once
    EXPECT_TRUE(engine::nearlyEqual(rb.velocity(), c.expectedVelocity, 1e-4f));
}

// The names become test name suffixes, so they must be unique and made of characters GoogleTest
// accepts there, without spaces.
INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(
        ForceCase{"Force", ForceMode::Force, 2, Vec3(100, 0, 0), Vec3(100 * 0.02f / 2, 0, 0)},
        ForceCase{"Acceleration", ForceMode::Acceleration, 2, Vec3(100, 0, 0), Vec3(100 * 0.02f, 0, 0)},
        ForceCase{"Impulse", ForceMode::Impulse, 2, Vec3(0, 0, 10), Vec3(0, 0, 5)},
        ForceCase{"VelocityChange", ForceMode::VelocityChange, 2, Vec3(0, 0, 10), Vec3(0, 0, 10)}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The zero velocity must replace the earlier 3 on x before the change is added, so 20 on z is all
// that remains.
TEST_F(PhysicsTest, VelocitySetThenChangedInTheSameStepAddsUp) {
    engine::Rigidbody& rb = ball("Arrow", Vec3(0, 5, 0), false);
    rb.setVelocity(Vec3(3, 0, 0));
    steps(1);
    rb.setVelocity(Vec3(0));
    rb.addForce(Vec3(0, 0, 20), ForceMode::VelocityChange);
    steps(1);
    EXPECT_TRUE(engine::nearlyEqual(rb.velocity(), Vec3(0, 0, 20), 1e-4f));
}

// The reported velocity is the distance covered over the step, 0.5 / 0.02 = 25. Without a new
// target in the following step, the body stays put and its velocity returns to zero.
TEST_F(PhysicsTest, KinematicMoveLandsOnTargetInTheNextStepWithMatchingVelocity) {
    engine::Rigidbody& rb = ball("Mover", Vec3(0, 1, 0));
    rb.setKinematic(true);
    steps(2);
    EXPECT_TRUE(engine::nearlyEqual(rb.position(), Vec3(0, 1, 0)));  // no gravity on a kinematic body
    rb.movePosition(Vec3(0.5f, 1, 0));
    rb.moveRotation(engine::angleAxis(90, engine::kUp));
    steps(1);
    EXPECT_TRUE(engine::nearlyEqual(rb.position(), Vec3(0.5f, 1, 0), 1e-5f));
    EXPECT_TRUE(engine::nearlyEqual(rb.rotation() * engine::kForward, engine::kRight, 1e-4f));
    EXPECT_NEAR(rb.velocity().x, 0.5f / 0.02f, 1e-2f);
    steps(1);
    EXPECT_TRUE(engine::nearlyEqual(rb.position(), Vec3(0.5f, 1, 0), 1e-5f));
    EXPECT_TRUE(engine::nearlyEqual(rb.velocity(), Vec3(0), 1e-4f));
}

// The pusher advances 0.1 a step to x = 1. Weightless and untouched, the other ball would stay at
// 1.2, so passing 1.5 takes a real push.
TEST_F(PhysicsTest, KinematicMovePushesADynamicBodyInItsWay) {
    engine::Rigidbody& pusher = ball("Pusher", Vec3(0, 1, 0));
    pusher.setKinematic(true);
    engine::Rigidbody& pushed = ball("Pushed", Vec3(1.2f, 1, 0), false);
    steps(1);
    for (int i = 1; i <= 10; ++i) {
        pusher.movePosition(Vec3(0.1f * i, 1, 0));
        steps(1);
    }
    EXPECT_GT(pushed.position().x, 1.5f);
}

// Strength falls linearly from 10 at the centre to 0 at radius 3: distance 1 gives 10 * (1 - 1/3),
// about 6.67, and distance 2 about 3.33. The far ball at distance 4 gets nothing.
TEST_F(PhysicsTest, ExplosionPushesNearerBodiesHarderAndNothingOutsideItsRadius) {
    engine::Rigidbody& near = ball("Near", Vec3(1, 0, 0), false);
    engine::Rigidbody& mid = ball("Mid", Vec3(0, 0, 2), false);
    engine::Rigidbody& far = ball("Far", Vec3(-4, 0, 0), false);
    steps(1);
    for (engine::Rigidbody* rb : {&near, &mid, &far})
        rb->addExplosionForce(10, Vec3(0), 3, 0, ForceMode::Impulse);
    steps(1);
    EXPECT_GT(near.velocity().x, 0);
    EXPECT_GT(mid.velocity().z, 0);
    EXPECT_GT(glm::length(near.velocity()), glm::length(mid.velocity()));
    EXPECT_NEAR(glm::length(near.velocity()), 10 * (1 - 1 / 3.0f), 1e-3f);  // mass 1, linear falloff
    EXPECT_TRUE(engine::nearlyEqual(far.velocity(), Vec3(0)));
}

// The ball is level with the centre, so a plain push would give no upward speed; the lift comes
// from the modifier of 1. The outward part must still be the larger.
TEST_F(PhysicsTest, ExplosionUpwardsModifierLiftsBodies) {
    engine::Rigidbody& rb = ball("Side", Vec3(2, 0, 0), false);
    steps(1);
    rb.addExplosionForce(10, Vec3(0), 5, 1, ForceMode::VelocityChange);
    steps(1);
    EXPECT_GT(rb.velocity().y, 0);
    EXPECT_GT(rb.velocity().x, rb.velocity().y);
}

// Each step divides the velocity by 1 + drag * step = 1.04, so ten steps leave 10 / 1.04^10, about
// 6.76.
TEST_F(PhysicsTest, DragSlowsABodyByItsContract) {
    engine::Rigidbody& rb = ball("Dragged", Vec3(0, 5, 0), false);
    rb.setDrag(2);
    rb.setVelocity(Vec3(10, 0, 0));
    steps(10);
    EXPECT_NEAR(rb.velocity().x, 10 * std::pow(1 / (1 + 2 * 0.02f), 10.0f), 1e-2f);
}

TEST_F(PhysicsTest, ResolvedBodyFallsAsleepAndARequestWakesIt) {
    ground();
    engine::Rigidbody& rb = ball("Resting", Vec3(0, 0.5f, 0));
    // Long enough for the ball to settle and be put to sleep; the request below then has to wake
    // it and take effect in the very next step.
    seconds(3);
    EXPECT_TRUE(rb.isSleeping());
    rb.addForce(Vec3(0, 5, 0), ForceMode::VelocityChange);
    steps(1);
    EXPECT_FALSE(rb.isSleeping());
    EXPECT_GT(rb.position().y, 0.5f);
}

TEST_F(PhysicsTest, SwitchingKinematicOffMakesAFreeBodyThatFalls) {
    engine::Rigidbody& rb = ball("Limb", Vec3(0, 3, 0));
    rb.setKinematic(true);
    steps(5);
    EXPECT_NEAR(rb.position().y, 3, 1e-5f);
    rb.setKinematic(false);
    // Ten steps are 0.2 s, a fall of about 0.2 units, which clears the 2.9 limit.
    steps(10);
    EXPECT_LT(rb.position().y, 2.9f);
}

TEST_F(PhysicsTest, ABodyWithoutFrictionKeepsSlidingWhereTheDefaultOneStops) {
    ground();
    engine::Rigidbody& rough = ball("Rough", {-3, 0.5f, 0});
    engine::Rigidbody& smooth = ball("Smooth", {3, 0.5f, 0});
    for (engine::Rigidbody* rb : {&rough, &smooth}) rb->setFreezeRotation(true);  // slide, do not roll
    // The ground keeps its friction, so zero on one of the two touching bodies has to be enough to
    // remove it.
    smooth.setFriction(0);
    // Lets both balls settle on the ground before they are set sliding.
    steps(5);
    rough.setVelocity({0, 0, 2});
    smooth.setVelocity({0, 0, 2});
    seconds(1);
    EXPECT_LT(rough.velocity().z, 0.1f);
    EXPECT_NEAR(smooth.velocity().z, 2, 1e-3f);
}

}  // namespace
}  // namespace physics_test
