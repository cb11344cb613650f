#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Math.h"

using namespace engine;

namespace {

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(SpaceConventions, CameraPoseLooksForwardDownAndLeft) {
    const Vec3 f = fromEuler({20, -19.5f, 0}) * kForward;
    EXPECT_GT(f.z, 0.8f);                                      // forward along the course
    EXPECT_NEAR(std::asin(-f.y), glm::radians(20.0f), 1e-4f);  // 20 degrees down
    EXPECT_LT(f.x, 0);                                         // to the left
    EXPECT_NEAR(std::atan2(f.x, f.z), glm::radians(-19.5f), 1e-4f);
}

TEST(SpaceConventions, PitchMinus90LooksStraightUp) { expectNear(fromEuler({-90, 0, 0}) * kForward, kUp); }

TEST(SpaceConventions, PositiveTurnsFollowTheRightHandFormulas) {
    expectNear(angleAxis(90, kUp) * kForward, kRight);   // +Z towards +X about Y
    expectNear(angleAxis(90, kRight) * kForward, -kUp);  // +Z towards -Y about X
    expectNear(angleAxis(90, kForward) * kRight, kUp);   // +X towards +Y about Z
    const Vec3 turned = (angleAxis(10, kUp) * kIdentity) * kForward;
    EXPECT_GT(turned.x, 0.1f);  // slightly right
    EXPECT_GT(turned.z, 0.98f);
}

TEST(SpaceConventions, EulerReadsBackAsWritten) {
    const Vec3 cases[] = {{0, 0, 0},    {20, 340.5f, 0}, {10, 20, 30},
                          {80, 100, 5}, {350, 45, 270},  {0, 180, 0}};
    for (Vec3 e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        expectNear(toEuler(fromEuler(e)), e, 2e-3f);
    }
    // Negative angles read back in [0, 360).
    expectNear(toEuler(fromEuler({20, -19.5f, 0})), {20, 340.5f, 0}, 2e-3f);
}

TEST(SpaceConventions, EulerAppliesRollThenPitchThenYaw) {
    const Quat composed = angleAxis(30, kUp) * angleAxis(20, kRight) * angleAxis(10, kForward);
    const Quat q = fromEuler({20, 30, 10});
    expectNear(q * kForward, composed * kForward);
    expectNear(q * kRight, composed * kRight);
}

TEST(SpaceConventions, LookRotationPutsForwardAlongDirectionAndRightIsUpCrossForward) {
    const Vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 2, 3}, {-0.3f, -1, 0.2f}, {0, 1, 0}, {0, -1, 0}};
    for (Vec3 d : dirs) {
        SCOPED_TRACE(testing::Message() << d.x << "," << d.y << "," << d.z);
        const Quat q = lookRotation(d);
        expectNear(q * kForward, glm::normalize(d));
        const Vec3 up = glm::cross(kUp, glm::normalize(d));
        if (glm::length(up) > 1e-3f) expectNear(q * kRight, glm::normalize(up));
    }
    expectNear(lookRotation({0, 1, 0}) * kRight, kRight);  // like pitching the identity up
    EXPECT_EQ(lookRotation({0, 0, 0}), kIdentity);
}

TEST(GameMath, ApproximatelyIsRelativeNearOneAndTightNearZero) {
    struct Case {
        float a, b;
        bool same;
    };
    const float tiny = std::numeric_limits<float>::denorm_min();
    const Case cases[] = {
        {1.0f, 1.0f, true},          {1.0f, 1.0f + 5e-7f, true},  // within a millionth of 1
        {1.0f, 1.0f + 2e-6f, false},  // a slightly turned unit vector's dot product
        {1000.0f, 1000.0005f, true},  // the tolerance grows with the values
        {1000.0f, 1000.01f, false},  {0.0f, 0.0f, true},
        {0.0f, 1e-30f, false},   // no absolute slack near zero ...
        {0.0f, 7 * tiny, true},  // ... except the few smallest floats
        {0.0f, 8 * tiny, false},     {-1.0f, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(approximately(c.a, c.b), c.same);
        EXPECT_EQ(approximately(c.b, c.a), c.same);
    }
}

TEST(GameMath, MoveTowardsStepsAndNeverOvershoots) {
    EXPECT_FLOAT_EQ(moveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(moveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    EXPECT_FLOAT_EQ(moveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    expectNear(moveTowards(Vec3(0), Vec3(3, 4, 0), 2.5f), {1.5f, 2, 0});
    expectNear(moveTowards(Vec3(0), Vec3(3, 4, 0), 6.0f), {3, 4, 0});
}

TEST(GameMath, RotateTowardsTurnsAtMostTheStepTheShortWayRound) {
    const Quat from = kIdentity;
    const Quat to = angleAxis(90, kUp);
    const Quat step = rotateTowards(from, to, 30);
    expectNear(step * kForward, angleAxis(30, kUp) * kForward);
    expectNear(rotateTowards(from, to, 120) * kForward, to * kForward);  // within reach: arrives
    // The same target written as -q (the other hemisphere) still turns 30 degrees the short way.
    expectNear(rotateTowards(from, -to, 30) * kForward, angleAxis(30, kUp) * kForward);
    // Past 180 degrees the short way is the other way round.
    expectNear(rotateTowards(from, angleAxis(270, kUp), 30) * kForward, angleAxis(-30, kUp) * kForward);
}

TEST(GameMath, TurnLocalTurnsAboutTheObjectsOwnAxis) {
    const Quat pitched = angleAxis(90, kRight);  // its own up now points along world +Z
    const Quat turned = turnLocal(pitched, 90, kUp);
    expectNear(turned * kUp, pitched * kUp);          // the axis itself stays
    expectNear(turned * kForward, pitched * kRight);  // forward swings to where its right was
}
