#include <gtest/gtest.h>

#include <cmath>

#include "../stage/ArenaFixture.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;
using arena_test::ArenaFixture;

class MarkerTest : public ArenaFixture {
  protected:
    void SetUp() override {
        startStage({0, 1, 0});
        gm->GetReady();
        frame();
    }
    Vec3 markerPos() const { return gm->MarkerObj->transform().position(); }
    /// The camera's heading turned by `yawOffset` degrees, on the ground.
    Vec3 heading(float yawOffset = 0) const {
        const float yaw = gm->mainCam->transform().eulerAngles().y + yawOffset;
        return angleAxis(yaw, kUp) * kForward;
    }
};

TEST_F(MarkerTest, SwipesMoveAlongTheCamerasHeadingAtThreeTimesThePixelsPerFrame) {
    struct Case {
        const char* what;
        Vec2 delta;       // pixels in one frame
        float yawOffset;  // direction of travel relative to the camera's heading
    };
    const Case cases[] = {
        {"up", {0, 10}, 0}, {"right", {10, 0}, 90}, {"down-left", {-6, -8}, -180 + 36.8699f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gm->MarkerObj->transform().setPosition({0, 0.01f, 15});
        press({360, 640});
        const Vec3 before = markerPos();
        drag(Vec2(360, 640) + c.delta);
        const Vec3 moved = markerPos() - before;
        // 0.5 x |delta| x 6 units per second for one frame.
        EXPECT_NEAR(glm::length(moved), 3 * glm::length(c.delta) * Dt, 1e-4f);
        EXPECT_TRUE(nearlyEqual(glm::normalize(moved), heading(c.yawOffset), 1e-3f));
        EXPECT_FLOAT_EQ(moved.y, 0);
        release(Vec2(360, 640) + c.delta);
        seconds(1.2f);  // cool-down of the shot the release made
    }
}

TEST_F(MarkerTest, TheSameSwipeLandsTheMarkerAtTheSamePlaceAtAnyFrameRate) {
    struct Case {
        const char* what;
        float fps;
    };
    const Case cases[] = {{"60 fps", 60}, {"30 fps", 30}, {"20 fps", 20}, {"120 fps", 120}};
    const float swipe = 150;  // pixels straight up, in equal steps over a fifth of a second
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gm->MarkerObj->transform().setPosition({0, 0.01f, 15});
        const float dt = 1 / c.fps;
        const int steps = static_cast<int>(std::lround(0.2f * c.fps));
        engine.input().push(Input::EventType::Down, {360, 400});
        engine.frame(dt);
        for (int i = 1; i <= steps; ++i) {
            engine.input().push(Input::EventType::Move, {360, 400 + swipe * i / steps});
            engine.frame(dt);
        }
        // 3 x 150 pixels x 1/60: the distance a 60 fps player has always had.
        EXPECT_NEAR(glm::length(markerPos() - Vec3(0, 0.01f, 15)), 3 * swipe / 60, 1e-3f);
        release({360, 400 + swipe});
        seconds(1.2f);  // cool-down of the shot the release made
    }
}

TEST_F(MarkerTest, WithGameTimeStoppedASwipeDoesNotMoveTheMarker) {
    press({360, 640});
    const Vec3 where = markerPos();
    engine.time().setTimeScale(0);
    for (int i = 0; i < 10; ++i) drag({360, 640.0f + 20 * (i + 1)});
    EXPECT_EQ(markerPos(), where);
    engine.time().setTimeScale(1);
    drag({360, 880});
    EXPECT_GT(glm::length(markerPos() - where), 0);
}

TEST_F(MarkerTest, PullingBackStopsTwoUnitsInFrontOfTheBow) {
    press({360, 640});
    for (int i = 0; i < 60; ++i) drag({360, 640 - 40.0f * (i + 1)});
    EXPECT_FLOAT_EQ(markerPos().z, gm->BowObj->transform().position().z + 2);
    EXPECT_FLOAT_EQ(marker->zmin, 2);
}

TEST_F(MarkerTest, MovesOfAtMostOnePixelPerFrameAreIgnored) {
    press({360, 640});
    const Vec3 start = markerPos();
    for (int i = 1; i <= 20; ++i) drag({360, 640.0f + i});  // exactly one pixel each
    EXPECT_EQ(markerPos(), start);
    EXPECT_FLOAT_EQ(marker->spdRatio, 0);
    drag({360, 660 + 1.5f});
    EXPECT_GT(glm::length(markerPos() - start), 0);
}

TEST_F(MarkerTest, ATapShootsAtTheMarkersPlace) {
    gm->MarkerObj->transform().setPosition({-3, 0.01f, 18});
    press({100, 300});
    release({100, 300});
    frame();
    const auto arrows = liveArrows();
    ASSERT_EQ(arrows.size(), 1u);
    const Vec3 tip = gm->BowObj->transform().transformPoint(bow->OffsetTip);
    const Vec3 toMarker = Vec3(-3, 0, 18) - Vec3(tip.x, 0, tip.z);
    const Vec3 v = arrows[0]->initVel;
    // Aimed from the tip as it was before the bow turned in that frame: within a fraction of a degree.
    EXPECT_TRUE(nearlyEqual(glm::normalize(Vec3(v.x, 0, v.z)), glm::normalize(toMarker), 1e-2f));
    EXPECT_NEAR(glm::length(Vec3(v.x, 0, v.z)), bow->arwSpeed, 1e-3f);
    EXPECT_EQ(markerPos(), Vec3(-3, 0.01f, 18));
}

TEST_F(MarkerTest, DuringTheCoolDownTheMarkerIsHiddenAndDeaf) {
    auto* ring = gm->MarkerObj->getComponent<MeshRenderer>();
    ASSERT_NE(ring, nullptr);
    press({360, 640});
    release({360, 640});
    frames(2);
    EXPECT_FALSE(bow->IsReady());
    EXPECT_FALSE(ring->enabled());
    const Vec3 where = markerPos();
    press({360, 640});  // pressed during the cool-down, held into the ready time
    for (int i = 0; i < 80; ++i) drag({360, 640.0f + 10 * (i + 1)});
    EXPECT_TRUE(bow->IsReady());
    EXPECT_TRUE(ring->enabled());
    EXPECT_EQ(markerPos(), where);
    EXPECT_FALSE(marker->IsTouched());
    release({360, 1500});
    frame();
    EXPECT_TRUE(liveArrows().size() == 1u);  // only the first shot
}

TEST_F(MarkerTest, APressAndReleaseInOneFrameOnlyPresses) {
    engine.input().push(Input::EventType::Down, {360, 640});
    engine.input().push(Input::EventType::Up, {360, 640});
    frames(3);
    EXPECT_TRUE(marker->IsTouched());
    EXPECT_TRUE(liveArrows().empty());
}

TEST_F(MarkerTest, OnceTheStageEndsTheMarkerFreezes) {
    press({360, 640});
    gm->GameOver(0.1f);
    const Vec3 where = markerPos();
    for (int i = 0; i < 10; ++i) drag({360, 640.0f + 20 * (i + 1)});
    release({360, 900});
    EXPECT_EQ(markerPos(), where);
    EXPECT_TRUE(marker->IsTouched());
}
