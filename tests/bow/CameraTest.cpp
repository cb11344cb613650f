/*
 * Checks how the stage camera sets its pose and field of view, and how it turns to follow the aim
 * marker. The camera projects the marker onto the 720 pixel wide screen and, when it is near the
 * left or right edge, turns by 10 degrees per second within a yaw range of about -20 to -10. Tests
 * move the marker, run frames and read the yaw back; position and pitch must stay as they were.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../stage/ArenaFixture.h"
#include "engine/render/Ray.h"

using namespace engine;
using arena_test::ArenaFixture;
using game::CameraControl;
using game::GameParameter;

class CameraTest : public ArenaFixture {
  protected:
    void SetUp() override { startStage({0, 1, 0}); }
    float yaw() const {
        // Euler angles can come back as 0 to 360, so 340.5 is turned into -19.5 to compare with
        // the signed limits.
        const float y = gm->mainCam->transform().eulerAngles().y;
        return y > 180 ? y - 360 : y;
    }
    /// Puts the marker on the ground where the screen point (x, 640) looks.
    void markerAtScreenX(float x) {
        const Ray ray = gm->mainCam->screenPointToRay({x, 640});
        // Solves for the distance at which the ray meets height 0.01. The ray must point
        // downwards: with the camera at 4.5, both the numerator and the direction's y are
        // negative, so t is positive.
        const float t = (0.01f - ray.origin.y) / ray.direction.y;
        gm->MarkerObj->transform().setPosition(ray.point(t));
    }
};

TEST_F(CameraTest, TakesItsBasePoseAtTheFirstFrame) {
    const Transform& cam = gm->mainCam->transform();
    EXPECT_EQ(cam.position(), Vec3(2, 4.5f, -2));
    EXPECT_TRUE(nearlyEqual(cam.forward(), fromEuler({20, -19.5f, 0}) * kForward));
    EXPECT_NEAR(yaw(), -19.5f, 1e-3f);
    EXPECT_LT(cam.forward().y, 0);  // pitched down onto the course
}

TEST_F(CameraTest, FieldOfViewKeepsTheWidthOfSixteenByNine) {
    struct Case {
        float aspRatio;
        float fov;
    };
    // Ratios below 16:9, including an unset 0, keep the base 68 degrees. A taller screen widens
    // the angle: 2340 / 1080 is 1.219 times 16:9, and 2 * atan(1.219 * tan 34) gives about 78.8.
    for (const Case c : {Case{1280.0f / 720, 68}, Case{2340.0f / 1080, 78.8f}, Case{0, 68}, Case{1.5f, 68}}) {
        SCOPED_TRACE(c.aspRatio);
        GameParameter::AspRatio = c.aspRatio;
        EXPECT_NEAR(cameraCtrl->calcFov(), c.fov, 0.05f);
    }
    GameParameter::AspRatio = 2340.0f / 1080;
    const float expected =
        2 * glm::degrees(std::atan(2340.0f / 1080 / (16.0f / 9) * std::tan(glm::radians(34.0f))));
    EXPECT_NEAR(cameraCtrl->calcFov(), expected, 1e-3f);
}

TEST_F(CameraTest, AMarkerAtTheRightEdgeTurnsTheCameraRightUpToYawMinusTen) {
    gm->MarkerObj->transform().setPosition({40, 0.01f, 12});  // far off to the right
    frame();
    EXPECT_NEAR(yaw(), -19.5f + 10 * Dt, 1e-3f);
    // The way from -19.5 to -10 takes 0.95 s at 10 degrees per second, so after 2 s the camera has
    // long stopped, less than one frame's turn short of the limit.
    seconds(2);
    EXPECT_LE(yaw(), -10 + 1e-4f);  // the last turn that kept the yaw below -10
    EXPECT_GT(yaw(), -10 - 10 * Dt - 1e-3f);
    EXPECT_TRUE(nearlyEqual(gm->mainCam->transform().position(), Vec3(2, 4.5f, -2)));
    EXPECT_NEAR(gm->mainCam->transform().eulerAngles().x, 20, 1e-3f);  // the pitch stays
}

// The base yaw of -19.5 is only half a degree from the left limit of -20, so the camera stops
// after about 0.05 s.
TEST_F(CameraTest, AMarkerAtTheLeftEdgeTurnsItLeftByAtMostHalfADegree) {
    gm->MarkerObj->transform().setPosition({-40, 0.01f, 12});
    seconds(1);
    EXPECT_GT(yaw(), -20);
    EXPECT_LT(yaw(), -20 + 10 * Dt + 1e-3f);
}

TEST_F(CameraTest, OnlyAMarkerCloserThanTenPixelsToAnEdgeTurnsIt) {
    struct Case {
        float screenX;
        float turn;  // degrees per frame
    };
    for (const Case c : {Case{10.5f, 0}, Case{9.5f, -10 * Dt}, Case{720 - 10.5f, 0},
                         Case{720 - 9.5f, 10 * Dt}, Case{360, 0}}) {
        SCOPED_TRACE(c.screenX);
        // A yaw of -15 lies midway between the limits, so neither can hide a turn. It must be set
        // before the marker is placed, because the marker's position is worked out from the
        // camera's current view.
        gm->mainCam->transform().setEulerAngles({20, -15, 0});
        markerAtScreenX(c.screenX);
        frame();
        EXPECT_NEAR(yaw(), -15 + c.turn, 1e-4f);
    }
}

TEST_F(CameraTest, KeepsTurningAfterTheStageEnded) {
    gm->GameOver(0.1f);
    // The shake moves the camera too, so the yaw is only recorded once it is over; the change
    // after that comes from the marker alone.
    seconds(2);  // let the shake finish
    gm->MarkerObj->transform().setPosition({40, 0.01f, 12});
    const float before = yaw();
    frame();
    EXPECT_GT(yaw(), before);
}
