// Strokes on a runner course draw lines (or steer the joystick runner) and
// nothing else: the bow standing at the course's start point never shoots,
// so no arrow is taken from the pool. On an archery stage the same finger
// still aims and shoots.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/core/ObjectPool.h"
#include "game/lines/TouchOperate.h"
#include "game/stage/GameManager.h"
#include "tests/runners/CourseRun.h"
#include "tests/support/CaseName.h"

namespace runner_test {
namespace {

struct StrokeCase {
    const char* scene;
    /// World points where the stroke starts and is lifted: from a lane to past
    /// its neighbour on a line course, anywhere on the joystick course, from
    /// the ground ahead of the bow on an archery stage.
    engine::Vec3 from, to;
    /// The course draws lines: each stroke becomes a live line.
    bool drawsLines;
    /// The stage is aimed with the bow: the stroke shoots.
    bool shoots;
};

void PrintTo(const StrokeCase& c, std::ostream* os) { *os << c.scene; }

const StrokeCase StrokeCases[] = {
    {"runner001", {0, 0, 12}, {2.4f, -0.02f, 12}, true, false},
    {"runner002", {0, 0, 12}, {2.4f, -0.02f, 12}, true, false},
    {"runner003", {0, 0, 14}, {2.4f, -0.02f, 14}, true, false},
    {"runner004", {2, 0, 10}, {4.4f, -0.02f, 10}, true, false},
    {"runner005", {0, 0, -60}, {3, 0, -58}, false, false},
    {"stage001", {0, 0, 10}, {1, 0, 14}, false, true},
};

int arrowsTaken(const game::GameManager& gm) {
    const game::ObjectPool* pool = game::ObjectPool::instance();
    return pool && gm.prefabArrow ? pool->pooledCount(*gm.prefabArrow) : 0;
}

class StrokeBowTest : public testing::TestWithParam<StrokeCase> {};

TEST_P(StrokeBowTest, StrokesShootTheBowOnlyOnAnArcheryStage) {
    const StrokeCase& c = GetParam();
    Course course(QUIVER_ASSETS_DIR);
    game::GameManager& gm = course.start(c.scene, nullptr);
    const auto* touch = course.engine().world().findObjectOfType<game::TouchOperate>();
    const int serialBefore = touch ? touch->lineSerial : 0;  // lines placed in the scene take serials too
    for (int n = 0; n < 3; ++n) {
        // Each stroke a little further along, clear of the last line's ends, after the bow's cool-down.
        const engine::Vec3 along{0, 0, 1.5f * static_cast<float>(n)};
        course.stroke(c.from + along, c.to + along);
        course.frames(90);
    }
    if (c.drawsLines) {
        ASSERT_NE(touch, nullptr);
        EXPECT_EQ(touch->lineSerial - serialBefore, 3) << "every stroke drew a line";
    }
    if (c.shoots) {
        EXPECT_GE(arrowsTaken(gm), 3) << "every stroke shot the bow";
    } else {
        EXPECT_EQ(arrowsTaken(gm), 0) << "no stroke shot the bow";
        EXPECT_FALSE(gm.MarkerObj) << "nothing to aim with";
    }
    EXPECT_TRUE(course.lines().warnings().empty()) << testing::PrintToString(course.lines().warnings());
}

INSTANTIATE_TEST_SUITE_P(Stages, StrokeBowTest, testing::ValuesIn(StrokeCases),
                         [](const testing::TestParamInfo<StrokeCase>& c) {
                             return testsupport::caseName(c.param.scene);
                         });

}  // namespace
}  // namespace runner_test
