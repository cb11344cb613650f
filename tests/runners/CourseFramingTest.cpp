// Every runner course shows its whole start on a phone's screen: the runners
// on the outermost lanes and the leader's crown stand inside the picture at
// the reference 720 x 1280 and on a taller phone (390 x 844, about 9:19.5),
// where a camera that kept its 16:9 vertical field of view would see a
// narrower strip and cut them off at the sides. The archery camera's widening
// stays as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/bow/CameraControl.h"
#include "game/chara/CharaControl.h"
#include "game/chara/CrownControl.h"
#include "game/chara/NpcControl.h"
#include "game/chara/PlayerControl.h"
#include "game/core/CameraFit.h"
#include "game/core/ScreenControl.h"
#include "tests/runners/CourseRun.h"
#include "tests/support/CaseName.h"

namespace runner_test {
namespace {

struct FramingCase {
    const char* scene;
    bool crowned;  ///< its rivals race for the leader's crown
    int screenW, screenH;
};

void PrintTo(const FramingCase& c, std::ostream* os) {
    *os << c.scene << ' ' << c.screenW << 'x' << c.screenH;
}

std::vector<FramingCase> framingCases() {
    std::vector<FramingCase> cases;
    const std::pair<const char*, bool> courses[] = {{"runner001", true},
                                                    {"runner002", true},
                                                    {"runner003", true},
                                                    {"runner004", false},
                                                    {"runner005", false}};
    for (const auto& [scene, crowned] : courses) {
        cases.push_back({scene, crowned, 720, 1280});
        cases.push_back({scene, crowned, 390, 844});
    }
    return cases;
}

/// A runner's height above its feet, to its head's top, and half its width,
/// arms swinging (world units).
constexpr float RunnerHeight = 1.8f;
constexpr float RunnerHalfWidth = 0.5f;
/// How far behind the foremost runner the starting field reaches (world units).
constexpr float StartFieldDepth = 10;

class CourseFramingTest : public testing::TestWithParam<FramingCase> {};

/// Where every runner of the course stands: rivals, self-steering runners and the joystick runner.
std::vector<engine::Vec3> runnerFeet(engine::Engine& engine) {
    std::vector<engine::Vec3> feet;
    for (const auto* r : engine.world().findObjectsOfType<game::CharaControl>()) {
        if (r->IsAlive()) feet.push_back(r->transform().position());
    }
    for (const auto* r : engine.world().findObjectsOfType<game::NpcControl>()) {
        feet.push_back(r->transform().position());
    }
    for (const auto* r : engine.world().findObjectsOfType<game::PlayerControl>()) {
        feet.push_back(r->transform().position());
    }
    return feet;
}

TEST_P(CourseFramingTest, TheStartingRunnersAndTheCrownStandInsideThePicture) {
    const FramingCase& c = GetParam();
    Course course(QUIVER_ASSETS_DIR, c.screenW, c.screenH);
    game::ScreenControl::AdjustScreenRes();  // as the first scene does on the way to a course
    course.start(c.scene, nullptr);
    course.frames(2);  // the crown settles over the leader

    const std::vector<engine::Vec3> feet = runnerFeet(course.engine());
    ASSERT_FALSE(feet.empty());
    // The starting field: later waves queued far behind it come into view only as they set off.
    const float frontZ = std::max_element(feet.begin(), feet.end(), [](engine::Vec3 a, engine::Vec3 b) {
                             return a.z < b.z;
                         })->z;

    const engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    const float w = cam->pixelWidth(), h = cam->pixelHeight();
    const auto expectInPicture = [&](engine::Vec3 world, const char* what) {
        const engine::Vec3 p = cam->worldToScreenPoint(world);
        EXPECT_GT(p.z, 0) << what << " in front of the camera";
        EXPECT_TRUE(p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h)
            << what << " at (" << world.x << ", " << world.z << ") shows at (" << p.x << ", " << p.y
            << ") on a " << w << " x " << h << " picture";
    };
    for (const engine::Vec3 f : feet) {
        if (f.z < frontZ - StartFieldDepth) continue;
        for (const float side : {-RunnerHalfWidth, RunnerHalfWidth}) {
            expectInPicture(f + engine::Vec3(side, 0, 0), "a runner's feet");
            expectInPicture(f + engine::Vec3(side, RunnerHeight, 0), "a runner's head");
        }
    }
    if (c.crowned) {
        const auto* crown = course.engine().world().findObjectOfType<game::CrownControl>();
        ASSERT_NE(crown, nullptr) << "a leader crowned";
        expectInPicture(crown->transform().position(), "the crown");
    }
}

INSTANTIATE_TEST_SUITE_P(Courses, CourseFramingTest, testing::ValuesIn(framingCases()),
                         [](const testing::TestParamInfo<FramingCase>& c) {
                             return testsupport::caseName(std::string(c.param.scene) + "_" +
                                                          std::to_string(c.param.screenW) + "x" +
                                                          std::to_string(c.param.screenH));
                         });

TEST(CameraFitTest, ATallerScreenWidensTheVerticalFieldSoTheWidthStays) {
    struct Case {
        float aspRatio, fov;
    };
    // At 16:9 and below the designed field; at 844 / 390 the half-angle's tangent grows by the ratio.
    for (const Case c : {Case{1280.0f / 720, 58}, Case{1.5f, 58}, Case{0, 58}, Case{844.0f / 390, 68.02f}}) {
        SCOPED_TRACE(c.aspRatio);
        EXPECT_NEAR(game::CameraFit::WidenedFov(58, c.aspRatio), c.fov, 0.05f);
    }
    EXPECT_EQ(game::CameraFit::WidenedFov(58, 1280.0f / 720), 58.0f)
        << "the reference screen keeps it exactly";
}

TEST(CameraFitTest, TheArcheryCameraWidensAsBefore) {
    Course course(QUIVER_ASSETS_DIR, 390, 844);
    game::ScreenControl::AdjustScreenRes();
    course.start("stage001", nullptr);
    const auto& control = the<game::CameraControl>(course.engine());
    const float k = (844.0f / 390) / (16.0f / 9);
    const float expected = 2 * glm::degrees(std::atan(k * std::tan(glm::radians(control.BaseFov / 2))));
    ASSERT_NE(control.cam, nullptr);
    EXPECT_NEAR(control.cam->fieldOfView, expected, 1e-3f);
    EXPECT_FLOAT_EQ(control.cam->fieldOfView, control.calcFov());
}

}  // namespace
}  // namespace runner_test
