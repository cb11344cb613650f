#include <gtest/gtest.h>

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
