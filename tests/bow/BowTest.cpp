#include <gtest/gtest.h>

#include <cmath>

#include "../stage/ArenaFixture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "game/core/SaveManager.h"

using namespace engine;
using arena_test::ArenaFixture;
using game::ArrowControl;
using game::BowControl;

class BowTest : public ArenaFixture {
  protected:
    /// A stage whose bow sits at `start`, in play, with save data for the upgrade levels.
    void playStage(Vec3 start = {0, 1, 0}, int arrowLevel = 1, int intervalLevel = 1) {
        save = &world.createObject("SaveManager").addComponent<game::SaveManager>();
        startStage(start);
        save->LvArrowNum = arrowLevel;
        save->LvArrowIntvl = intervalLevel;
        gm->GetReady();
    }
    void putMarker(Vec3 p) { gm->MarkerObj->transform().setPosition(p); }
    /// Touch without moving: the bow aims from the next frame on.
    void holdTouch() {
        press({360, 640});
        frame();
    }
    void tap() {
        press({360, 640});
        release({360, 640});
        frame();  // the shot is made in the bow's next frame
    }
    const LineRenderer& locus() const { return *bow->lineLocus; }

    game::SaveManager* save = nullptr;
};

TEST_F(BowTest, TheBallisticExampleLandsBelowTheMarker) {
    playStage({0, 0.5f, 0});
    putMarker({0, 0.01f, 10.5f});  // 10 units ahead of the tip at (0, 0.5, 0.5)
    holdTouch();
    EXPECT_FLOAT_EQ(bow->time, 0.5f);
    EXPECT_NEAR(bow->initVel.x, 0, 1e-5f);
    EXPECT_NEAR(bow->initVel.y, 1.4525f, 1e-4f);
    EXPECT_NEAR(bow->initVel.z, 20, 1e-4f);
    // The bow turns to look along the launch velocity.
    EXPECT_TRUE(nearlyEqual(gm->BowObj->transform().forward(), glm::normalize(bow->initVel), 1e-4f));

    // The predicted path reaches height 0 at 0.5 s, right below the marker (point 5).
    const Vec3 tip = gm->BowObj->transform().transformPoint(bow->OffsetTip);
    const Vec3 p5 = locus().position(5);
    EXPECT_NEAR(p5.y, tip.y + bow->initVel.y * 0.5f - 0.5f * 9.81f * 0.25f, 1e-4f);
    EXPECT_TRUE(locus().enabled());
    EXPECT_EQ(locus().positionCount(), BowControl::PointMax);

    ground->setActive(false);  // let the arrow pass height 0
    release({360, 640});
    frame();
    const auto arrows = liveArrows();
    ASSERT_EQ(arrows.size(), 1u);
    ArrowControl* arrow = arrows[0];
    // Follow the simulated flight to where it crosses height 0.
    Vec3 last = arrow->transform().position();
    for (int i = 0; i < 120 && arrow->gameObject().activeInHierarchy(); ++i) {
        const Vec3 now = arrow->rb->position();
        if (now.y <= 0 && last.y > 0) {
            const float f = last.y / (last.y - now.y);
            const Vec3 cross = last + (now - last) * f;
            EXPECT_NEAR(cross.x, 0, 1e-3f);
            // Within the fixed step's integration error of the exact 10.5.
            EXPECT_NEAR(cross.z, 10.5f, 0.4f);
            return;
        }
        last = now;
        frame();
    }
    FAIL() << "the arrow never crossed height 0";
}

TEST_F(BowTest, CoolDownFollowsTheIntervalLevel) {
    const float expected[] = {1.1f, 0.9f, 0.7f, 0.5f, 0.3f};
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE(testing::Message() << "interval level " << level);
        world.forEachObject([&](GameObject& o) { world.destroy(o); });
        frame();
        playStage({0, 1, 0}, 1, level);
        EXPECT_FLOAT_EQ(bow->getInverval(), expected[level - 1]);
        tap();
        EXPECT_FLOAT_EQ(bow->interval, expected[level - 1]);
        int cooling = 0;
        do {
            frame();
            ++cooling;
        } while (!bow->IsReady() && cooling < 200);
        EXPECT_NEAR(cooling * Dt, expected[level - 1], 1.5f * Dt);
    }
}

TEST_F(BowTest, OneArrowAtLevelOneAndFourExtrasUpRightDownLeftAtLevelFive) {
    playStage({0, 1, 0}, 1);
    tap();
    EXPECT_EQ(liveArrows().size(), 1u);
    EXPECT_EQ(bow->extraArws, 0);

    world.forEachObject([&](GameObject& o) { world.destroy(o); });
    frame();
    playStage({0, 1, 0}, 5);
    putMarker({0, 0.01f, 12});
    holdTouch();
    release({360, 640});
    frame();
    const Quat r = gm->BowObj->transform().rotation();
    const Vec3 mainVel = bow->initVel;
    const auto arrows = liveArrows();
    ASSERT_EQ(arrows.size(), 5u);
    EXPECT_EQ(bow->extraArws, 4);
    EXPECT_TRUE(nearlyEqual(arrows[0]->initVel, mainVel));
    const Vec3 axes[] = {kUp, kRight, -kUp, -kRight};
    const float spread = std::atan(0.08f / 1.4f);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const Vec3 v = arrows[k + 1]->initVel;
        EXPECT_NEAR(glm::length(v), glm::length(mainVel), 1e-3f);
        // In the bow's own axes: tilted by atan(0.08 / 1.4) towards up, right, down, left.
        const Vec3 local = glm::inverse(r) * glm::normalize(v);
        EXPECT_NEAR(std::acos(std::clamp(local.z, -1.0f, 1.0f)), spread, 1e-3f);
        EXPECT_NEAR(glm::dot(local, axes[k]), std::sin(spread), 1e-3f);
        EXPECT_EQ(arrows[k + 1]->generatedId, 0);
        EXPECT_TRUE(nearlyEqual(arrows[k + 1]->transform().forward(), glm::normalize(v), 1e-4f));
    }
    // The nocked arrow hides until the cool-down ends.
    EXPECT_FALSE(bow->trnsArrow->gameObject().activeSelf());
    seconds(1.2f);
    EXPECT_TRUE(bow->trnsArrow->gameObject().activeSelf());
}

class BowLocusTest : public BowTest {
  protected:
    void SetUp() override {
        playStage({0, 1, 0});
        putMarker({0, 0.01f, 30.5f});
        holdTouch();
        frames(3);  // the tip moves as the bow turns; a few aims settle it
        tip = gm->BowObj->transform().transformPoint(bow->OffsetTip);
        vel = bow->initVel;
    }
    /// Where the predicted path is after `t` seconds.
    Vec3 pathAt(float t) const { return tip + vel * t + Vec3(0, -0.5f * 9.81f * t * t, 0); }
    GameObject& gateAt(float t) {
        return world.instantiate(*tmpl("Prefabs/Gate/GateX2"), Pose{pathAt(t), kIdentity});
    }
    bool showsGate() {
        frame();
        frame();
        return locus().sharedMaterial() == bow->locusMultiMat;
    }
    Vec3 tip{0}, vel{0};
};

TEST_F(BowLocusTest, AGateCrossedBetweenATenthAndOnePointNineSecondsChangesTheLine) {
    EXPECT_FALSE(showsGate());
    EXPECT_EQ(locus().sharedMaterial(), bow->locusMat);
    GameObject& gate = gateAt(1.0f);
    EXPECT_TRUE(showsGate());
    world.destroy(gate);
    EXPECT_FALSE(showsGate());
}

TEST_F(BowLocusTest, AGateOnlyInTheFirstTenthOrAfterOnePointNineSecondsDoesNot) {
    for (const float t : {0.05f, 1.95f}) {
        SCOPED_TRACE(t);
        GameObject& gate = gateAt(t);
        EXPECT_FALSE(showsGate());
        world.destroy(gate);
    }
}

TEST_F(BowLocusTest, ABarrelInFrontOfAGateHidesItForThatSegmentOnly) {
    // Barrel and gate inside the segment from 0.5 s to 0.6 s.
    GameObject& barrel =
        world.instantiate(*tmpl("Prefabs/Gimmick/Barrel"), Pose{pathAt(0.52f) - Vec3(0, 0.5f, 0), kIdentity});
    GameObject& gate = gateAt(0.57f);
    EXPECT_FALSE(showsGate());
    // The same gate one segment further on is found.
    gate.transform().setPosition(pathAt(0.65f));
    EXPECT_TRUE(showsGate());
    world.destroy(barrel);
}

TEST_F(BowTest, TheLineShowsOnlyWhileTouchedAndReady) {
    playStage();
    frame();
    EXPECT_FALSE(bow->lineLocus->enabled());
    holdTouch();
    EXPECT_TRUE(bow->lineLocus->enabled());
    release({360, 640});
    frame();
    EXPECT_FALSE(bow->lineLocus->enabled());
    frame();
    EXPECT_FALSE(bow->IsReady());
}

TEST_F(BowTest, AfterTheStageEndsThePendingShotIsNeverServed) {
    playStage();
    holdTouch();
    bow->RequestShoot();
    gm->IsClear = true;
    seconds(0.5f);
    EXPECT_TRUE(liveArrows().empty());
    EXPECT_TRUE(bow->reqShoot);
}
