#include <cmath>
#include <numbers>

#include "GimmickFixture.h"
#include "game/gimmicks/GmkPendulum.h"
#include "game/gimmicks/GmkSwing.h"

using namespace engine;
using game::GmkPendulum;
using game::GmkSwing;

namespace {

class SwingTest : public gimmicks_test::GimmickFixture {
  protected:
    /// The roll of a rotation whose pitch is 0, in (-180, 180].
    static float roll(const Transform& t) {
        const float z = t.eulerAngles().z;
        return z > 180 ? z - 360 : z;
    }
};

TEST_F(SwingTest, PendulumSwingsASineOfItsAmplitudeOncePerCycle) {
    GmkPendulum& p = gimmick<GmkPendulum>({0, 3, 10});
    frames(1);
    EXPECT_NEAR(roll(p.transform()), 0, 1e-3f);
    play();
    // 60 degrees of phase per second: a quarter cycle every 1.5 s.
    const float expected[] = {45, 0, -45, 0};
    for (int quarter = 0; quarter < 4; ++quarter) {
        frames(framesFor(1.5f));
        EXPECT_NEAR(roll(p.transform()), expected[quarter], 0.05f) << quarter;
    }
    EXPECT_LE(p.theta, 2 * std::numbers::pi_v<float>);
    frames(1);
    EXPECT_GE(p.theta, 0);
    EXPECT_LT(p.theta, 0.05f);  // wrapped back to the start of its cycle
}

TEST_F(SwingTest, PendulumStartsAtItsPhaseKeepsItsYawAndLosesItsPitch) {
    GmkPendulum& p = gimmick<GmkPendulum>({0, 3, 10}, {20, 30, 0});
    p.InitAng = 90;
    p.maxAng = 30;
    p.angSpd = 120;
    frames(3);  // not ready: placed at its phase, not swinging
    EXPECT_NEAR(p.transform().eulerAngles().x, 0, 1e-3f);
    EXPECT_NEAR(p.transform().eulerAngles().y, 30, 1e-3f);
    EXPECT_NEAR(roll(p.transform()), 30, 1e-3f);
    play();
    frames(framesFor(0.75f));  // a quarter cycle at 120 degrees per second
    EXPECT_NEAR(roll(p.transform()), 0, 0.05f);
    EXPECT_NEAR(p.transform().eulerAngles().y, 30, 1e-3f);
}

TEST_F(SwingTest, InactivePendulumWaitsAtItsStartingPhase) {
    GmkPendulum& p = gimmick<GmkPendulum>({0, 3, 10});
    p.active = false;
    p.InitAng = 90;
    play();
    frames(60);
    EXPECT_NEAR(roll(p.transform()), 45, 1e-3f);
    p.Activate();
    frames(framesFor(1.5f));
    EXPECT_NEAR(roll(p.transform()), 0, 0.05f);
}

TEST_F(SwingTest, SwingTurnsAboutItsOwnVerticalAxisOnceInSixSeconds) {
    GmkSwing& upright = gimmick<GmkSwing>({0, 1, 10});
    GmkSwing& tilted = gimmick<GmkSwing>({4, 1, 10}, {0, 0, 90});  // its own up is world -X
    frames(5);
    EXPECT_TRUE(nearlyEqual(upright.transform().forward(), kForward));  // not ready: still
    play();
    frames(framesFor(1.5f));
    EXPECT_TRUE(nearlyEqual(upright.transform().forward(), kRight, 1e-3f));
    EXPECT_TRUE(nearlyEqual(tilted.transform().forward(), kUp, 1e-3f));
    frames(framesFor(4.5f));
    EXPECT_TRUE(nearlyEqual(upright.transform().forward(), kForward, 1e-3f));
}

}  // namespace
