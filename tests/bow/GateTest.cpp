/*
 * Sends arrows through multiplier gates and checks how many come out, where they start and which
 * way they fly, then how a gate lays out its frame and moves. An arrow entering a gate with factor
 * n adds n - 1 new ones, each carrying the gate's instance id in generatedId. That id keeps a gate
 * from multiplying its own arrows, while other gates still multiply them. Factor and movement
 * settings are written before the gate's first frame, which sets up the label and bars from them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../stage/ArenaFixture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TextMesh.h"
#include "game/bow/GmkMultiply.h"

using namespace engine;
using arena_test::ArenaFixture;
using game::ArrowControl;
using game::GmkMoveBase;
using game::GmkMultiply;

class GateTest : public ArenaFixture {
  protected:
    void SetUp() override {
        startStage();
        ground->setActive(false);  // arrows fly on unhindered
    }
    GmkMultiply& gate(Vec3 at, int factor) {
        GameObject& obj = world.instantiate(*tmpl("Prefabs/Gate/GateX2"), Pose{at, kIdentity});
        GmkMultiply* g = obj.getComponent<GmkMultiply>();
        g->multiFactor = factor;
        return *g;
    }
    /// Steps frames until a gate has made new arrows (they wait, not yet launched).
    bool frameUntilMultiplied() {
        // Stops in the very frame the new arrows appear, so their start data can be compared with
        // the entering arrow's pose of that moment. Gives up after 60 frames and returns false.
        for (int i = 0; i < 60; ++i) {
            frame();
            if (liveArrows().size() > 1) return true;
        }
        return false;
    }
    static float degreesBetween(Vec3 a, Vec3 b) {
        // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives
        // NaN, so it is clamped first.
        return glm::degrees(
            std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
    }
};

TEST_F(GateTest, AnXTwoGateSendsOneNewArrowUpwardsFromJustAboveTheAxis) {
    GmkMultiply& g = gate({0, 3, 10}, 2);
    ArrowControl& a = shoot({0, 3, 4}, {0, 0, 40});
    ASSERT_TRUE(frameUntilMultiplied());
    const auto arrows = liveArrows();
    ASSERT_EQ(arrows.size(), 2u);
    // The entering arrow is first in the list and the arrows a gate makes follow in the order they
    // were made; the other tests rely on this too.
    ArrowControl& made = *arrows[1];
    EXPECT_EQ(made.generatedId, g.gameObject().instanceId());
    EXPECT_EQ(a.generatedId, 0);
    const Transform& from = a.transform();
    // 0.05 above the entering arrow's axis, tilted upwards by atan(0.15 / 1.4).
    EXPECT_TRUE(nearlyEqual(made.prePos, from.position() + from.up() * 0.05f, 1e-4f));
    // atan(0.15 / 1.4) is about 6.1 degrees. Only the direction changes: the new arrow keeps the
    // entering arrow's speed.
    EXPECT_NEAR(degreesBetween(made.initVel, from.forward()), glm::degrees(std::atan(0.15f / 1.4f)), 1e-2f);
    EXPECT_GT(glm::dot(made.initVel, from.up()), 0);
    EXPECT_NEAR(glm::length(made.initVel), glm::length(a.GetVel()), 1e-3f);
    EXPECT_TRUE(nearlyEqual(made.transform().forward(), glm::normalize(made.initVel), 1e-4f));
    seconds(0.3f);
    // The new arrow starts at the gate itself. The count staying at two shows that it does not set
    // the gate off again.
    EXPECT_EQ(liveArrows().size(), 2u);
}

TEST_F(GateTest, AnXFiveGateAddsFourArrowsUpRightDownAndLeft) {
    gate({0, 3, 10}, 5);
    ArrowControl& a = shoot({0, 3, 4}, {0, 0, 40});
    ASSERT_TRUE(frameUntilMultiplied());
    const auto arrows = liveArrows();
    ASSERT_EQ(arrows.size(), 5u);
    const Transform& from = a.transform();
    const Vec3 sides[] = {from.up(), from.right(), -from.up(), -from.right()};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const ArrowControl& made = *arrows[k + 1];
        EXPECT_TRUE(nearlyEqual(made.prePos, from.position() + sides[k] * 0.05f, 1e-4f));
        EXPECT_NEAR(degreesBetween(made.initVel, from.forward()), glm::degrees(std::atan(0.15f / 1.4f)),
                    1e-2f);
        // The sine of 6.1 degrees is about 0.107, so 0.1 is just low enough to pass and still
        // proves that each arrow tilts to its own side.
        EXPECT_GT(glm::dot(glm::normalize(made.initVel), sides[k]), 0.1f);
    }
}

// The first gate turns one arrow into two, and the second adds two to each of them: 2 * 3 = 6.
// This works only because the second gate accepts arrows that carry the first gate's id.
TEST_F(GateTest, AnXTwoThenAnXThreeGateGiveSixArrows) {
    gate({0, 3, 10}, 2);
    gate({0, 3, 16}, 3);
    shoot({0, 3, 4}, {0, 0, 40});
    seconds(0.6f);
    EXPECT_EQ(liveArrows().size(), 6u);
}

TEST_F(GateTest, AGateDoesNotMultiplyItsOwnArrowsButMultipliesOthersAgain) {
    GmkMultiply& g = gate({0, 3, 10}, 2);
    ArrowControl& a = shoot({0, 3, 4}, {0, 0, 40});
    seconds(0.4f);
    ASSERT_EQ(liveArrows().size(), 2u);
    ArrowControl& made = *liveArrows()[1];

    // The gate's own arrow flies back through it: nothing new.
    made.gameObject().transform().setPosition({0, 3, 7});
    // Restart relaunches the arrow from z = 7 with its old id, which is the one this gate refuses.
    // In 0.3 s it flies about 12 units, well past the gate at z = 10.
    made.Restart({0, 0, 40}, made.generatedId);
    seconds(0.3f);
    EXPECT_EQ(liveArrows().size(), 2u);

    // The first arrow re-enters: multiplied once more.
    a.gameObject().transform().setPosition({0.3f, 3, 7});
    // With id 0 the arrow counts as foreign to the gate. Having been multiplied there before does
    // not bar it from a second time.
    a.Restart({0, 0, 40}, 0);
    seconds(0.3f);
    EXPECT_EQ(liveArrows().size(), 3u);
    EXPECT_EQ(liveArrows()[2]->generatedId, g.gameObject().instanceId());
}

TEST_F(GateTest, AFactorOfOneIsAPassThroughWithALabel) {
    GmkMultiply& g = gate({0, 3, 10}, 1);
    shoot({0, 3, 4}, {0, 0, 40});
    seconds(0.4f);
    EXPECT_EQ(liveArrows().size(), 1u);
    EXPECT_EQ(g.trnsText->gameObject().getComponent<TextMesh>()->text, "x1");
}

TEST_F(GateTest, SetUpWritesTheLabelAndKeepsBarsAndLabelAtWorldSize) {
    GmkMultiply& g = gate({0, 3, 10}, 3);
    // The scale has to be set before the first frame, because the layout divides by it. Label and
    // bars would otherwise be stretched along with the gate.
    g.transform().setLocalScale({2, 1.5f, 1});
    frame();
    EXPECT_EQ(g.trnsText->gameObject().getComponent<TextMesh>()->text, "x3");
    EXPECT_TRUE(nearlyEqual(g.trnsText->lossyScale(), Vec3(1)));
    // Offsets are in the gate's local space, where the opening reaches from -1 to 1. The 0.05
    // margin is divided by the scale, so at x scale 2 the bar sits at -1.025, which is 2.05 from
    // the centre in world units.
    EXPECT_NEAR(g.trnsFrameL->localPosition().x, -1 - 0.05f / 2, 1e-5f);
    EXPECT_NEAR(g.trnsFrameR->localPosition().x, 1 + 0.05f / 2, 1e-5f);
    EXPECT_NEAR(g.trnsFrameU->localPosition().y, 1 + 0.05f / 1.5f, 1e-5f);
    EXPECT_NEAR(g.trnsFrameD->localPosition().y, -1 - 0.05f / 1.5f, 1e-5f);
    // These bars run along the width, so their length is divided by the x scale: 2 + 0.2 / 2 = 2.1
    // local, or 4.2 in world units, which is the 4 wide opening plus 0.2.
    EXPECT_NEAR(g.trnsFrameU->localScale().y, 2 + 0.2f / 2, 1e-5f);
    EXPECT_NEAR(g.trnsFrameD->localScale().y, 2 + 0.2f / 2, 1e-5f);
    for (const auto& bar : {g.trnsFrameL, g.trnsFrameR, g.trnsFrameU, g.trnsFrameD})
        EXPECT_NEAR(bar->lossyScale().x, 1, 1e-5f);
    EXPECT_EQ(g.gameObject().layerName(), "Gimmick");
}

TEST_F(GateTest, AHorizontalGateWaitsItsSleepThenSwingsBackAndForth) {
    GmkMultiply& g = gate({1, 3, 10}, 2);
    g.moveType = GmkMoveBase::eMoveType::Horizontal;
    g.moveDist = 3;
    g.moveSpeed = 1;
    g.sleepTime = 0.5f;
    seconds(1);
    // The sleep time counts only while the stage is in play, so a full second before GetReady uses
    // up none of the 0.5 s.
    EXPECT_EQ(g.status, GmkMoveBase::eStatus::Init);  // no play yet, no sleep counted
    EXPECT_FLOAT_EQ(g.transform().position().x, 1);
    gm->GetReady();
    seconds(0.4f);
    EXPECT_EQ(g.status, GmkMoveBase::eStatus::Init);
    // Together with the 0.4 s before, this just passes the sleep of 0.5 s; the extra frame covers
    // the change of status.
    seconds(0.1f + Dt);
    EXPECT_EQ(g.status, GmkMoveBase::eStatus::Move);
    // A distance of 3 at speed 1 takes 3 s each way. Half the time is also half the way for an
    // in-out sine, so x = 1 + 1.5 = 2.5; it is 4 after 3 s and back at 1 after 6 s.
    seconds(1.5f);
    EXPECT_NEAR(g.transform().position().x, 2.5f, 0.1f);  // half way, in-out sine
    seconds(1.5f);
    EXPECT_NEAR(g.transform().position().x, 4, 0.05f);
    seconds(3);
    EXPECT_NEAR(g.transform().position().x, 1, 0.05f);
}

TEST_F(GateTest, AGateWithoutAMoveTypeNeverMoves) {
    GmkMultiply& g = gate({1, 3, 10}, 2);
    gm->GetReady();
    seconds(3);
    // The status still goes to Move once play starts, so Move alone does not mean that the gate
    // changes its place.
    EXPECT_EQ(g.status, GmkMoveBase::eStatus::Move);
    EXPECT_EQ(g.transform().position(), Vec3(1, 3, 10));
}
