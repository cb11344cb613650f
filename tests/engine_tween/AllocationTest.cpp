// Steady play allocates nothing.
#include <gtest/gtest.h>

#include <array>

#include "engine/core/Engine.h"
#include "engine/tween/TweenSystem.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

TEST(TweenAllocation, SteadyUpdatesAllocateNothing) {
    Engine e;
    TweenSystem& tweens = e.service<TweenSystem>();
    GameObject& a = e.world().createObject("A");
    GameObject& b = e.world().createObject("B");
    const std::array<Vec3, 3> points = {Vec3(1, 0, 0), Vec3(1, 1, 0), Vec3(0, 1, 0)};
    float value = 0;
    // Every tween loops without end, so none finishes during the measured frames.
    tweens.moveY(a, 2, 0.5f).setLoops(-1, LoopType::Yoyo);
    tweens.localPath(b, points, 1, true).setLoops(-1);
    tweens.shakePosition(a, 0.5f, 1.0f).setLoops(-1);
    tweens.to([&] { return value; }, [&](float v) { value = v; }, 1, 0.3f).setLoops(-1, LoopType::Yoyo);
    Sequence s = tweens.sequence();
    int calls = 0;
    s.append(tweens.punchScale(b, Vec3(1), 0.4f)).appendCallback([&] { ++calls; }).setLoops(-1);
    for (int i = 0; i < 10; ++i) tweens.afterUpdate();  // warm up: start values, paths, clean-up
    AllocationCounter::start();
    for (int i = 0; i < 600; ++i) {
        // Advances the clock by hand instead of calling e.frame, so the count covers the tween
        // update and not the rest of a frame.
        e.time().beginFrame(1.0f / 60.0f);
        tweens.afterUpdate();
    }
    EXPECT_EQ(AllocationCounter::stop(), 0);
    // 600 frames of 1/60 s are 10 s, about 25 laps of the 0.4 s sequence. This shows that the
    // tweens really ran while nothing was allocated.
    EXPECT_GT(calls, 5);
}

}  // namespace
}  // namespace engine
