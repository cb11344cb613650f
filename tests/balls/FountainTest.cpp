// The fountain spouts bursts of 2 to 4 balls once activated, until its quota.

#include <gtest/gtest.h>

#include "BallFixture.h"
#include "game/gimmicks/GmkFountain.h"

namespace balls_test {
namespace {

using game::GmkFountain;

class FountainTest : public BallFixture {
  protected:
    // Builds a fountain at (0, 0, 10) with its prefab and quota set before the first frame runs on
    // it. It is still idle when returned, so each test chooses when to call Activate.
    GmkFountain& fountain(int genMax) {
        engine::GameObject& obj = world.createObject("Fountain");
        obj.transform().setPosition({0, 0, 10});
        auto& f = obj.addComponent<GmkFountain>();
        f.prefabBall = prefabBall;
        f.genMax = genMax;
        frame();
        return f;
    }
    int liveBalls() const { return static_cast<int>(world.findObjectsOfType<BallControl>().size()); }
};

// A burst has at least two balls, so a quota of one is already met by the first burst and the
// status is End within the frame that spouted it.
TEST_F(FountainTest, AnIdleFountainSpoutsNothingAndOneWithAQuotaOfOneSpoutsOneBurstAndEnds) {
    GmkFountain& f = fountain(1);
    seconds(1);
    EXPECT_EQ(liveBalls(), 0);
    f.Activate();
    frame();
    EXPECT_EQ(f.Status(), GmkFountain::eStatus::End);
    EXPECT_GE(f.GenNum(), 2);
    EXPECT_LE(f.GenNum(), 4);
    EXPECT_EQ(liveBalls(), f.GenNum());
    // Positions are read right after the spouting frame, before the balls have travelled: within
    // 0.16 of the fountain's axis in x and z, and exactly at OfsY in height.
    for (BallControl* b : world.findObjectsOfType<BallControl>()) {
        const Vec3 p = b->transform().position();
        EXPECT_LE(std::fabs(p.x), 0.16f + 1e-5f);
        EXPECT_LE(std::fabs(p.z - 10), 0.16f + 1e-5f);
        EXPECT_FLOAT_EQ(p.y, GmkFountain::OfsY);
    }
    seconds(1);
    EXPECT_EQ(liveBalls(), f.GenNum()) << "no more bursts";
}

TEST_F(FountainTest, SpoutedBallsLeapUpAndAnEndedFountainActivatedAgainGivesOneMoreBurst) {
    GmkFountain& f = fountain(1);
    f.Activate();
    frame();
    // GenNum keeps adding up across activations, so the second burst is measured as the difference
    // from this value.
    const int first = f.GenNum();
    engine.frame(0.021f);
    for (BallControl* b : world.findObjectsOfType<BallControl>()) EXPECT_GT(b->rb->velocity().y, 7.5f);
    f.Activate();
    seconds(1);
    EXPECT_EQ(f.Status(), GmkFountain::eStatus::End);
    EXPECT_GE(f.GenNum() - first, 2);
    EXPECT_LE(f.GenNum() - first, 4);
}

TEST_F(FountainTest, BurstsComeEveryTenthToThirdOfASecondUntilTheQuotaWithNumbersSharedWithSpawners) {
    GmkFountain& f = fountain(30);
    f.Activate();
    int bursts = 0, lastBurst = 0, lastNum = 0, frameNo = 0;
    // The cap of 600 frames keeps a fountain that never ends from hanging the test; the End check
    // after the loop then fails instead.
    while (f.Status() == GmkFountain::eStatus::Active && frameNo < 600) {
        frame();
        ++frameNo;
        if (f.GenNum() == lastNum) continue;
        if (bursts > 0) {
            EXPECT_GE((frameNo - lastBurst) * Dt, 0.1f - 1e-4f);
            // A burst can only come on a whole frame, so the upper bound allows one frame beyond
            // 0.3 s.
            EXPECT_LE((frameNo - lastBurst) * Dt, 0.3f + Dt + 1e-4f);
        }
        ++bursts;
        lastBurst = frameNo;
        lastNum = f.GenNum();
        // A ball from elsewhere between two bursts takes the next number.
        ball({5, 0.3f, 10});
    }
    EXPECT_EQ(f.Status(), GmkFountain::eStatus::End);
    EXPECT_GE(f.GenNum(), 30);
    // At most 29 balls can exist before the last burst, which adds up to 4, hence 33.
    EXPECT_LE(f.GenNum(), 33);
    EXPECT_GE(bursts, 30 / 4);
    // The counter holds the next free number, hence the extra 1. With 31 spouted balls in 10
    // bursts and one outside ball after each burst, it stands at 31 + 10 + 1 = 42.
    EXPECT_EQ(game::BallGenerator::GetTotalBallNum(), f.GenNum() + bursts + 1) << "one counter for all";
}

}  // namespace
}  // namespace balls_test
