/*
 * Checks coroutine routines, frame time and random draws by advancing simulated frames of known
 * length. The fixture owns an engine and one Waiter, whose coroutines append to its log when they
 * get past a wait; tests start them, run frames and compare the log. The last two tests use Time
 * and Random directly, without an engine.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

// The coroutines are members, so resuming one writes to log through this; it must not happen once
// the component is gone.
struct Waiter : Component {
    std::vector<std::string> log;
    Routine scaled(float s) {
        co_await waitSeconds(s);
        log.push_back("scaled");
    }
    Routine real(float s) {
        co_await waitRealSeconds(s);
        log.push_back("real");
    }
    Routine frames() {
        log.push_back("a");
        co_await nextFrame();
        log.push_back("b");
        co_await nextFrame();
        log.push_back("c");
    }
};

class RoutineTest : public testing::Test {
  protected:
    void SetUp() override {
        waiter = &engine.world().createObject("w").addComponent<Waiter>();
        engine.frame(1.0f / 60);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(1.0f / 60);
    }
    Engine engine;
    Waiter* waiter = nullptr;
};

}  // namespace

// At 1/60 s a frame, 0.5 s takes 30 frames: 29 are too few and 31 leave one to spare for rounding.
TEST_F(RoutineTest, ScaledWaitsStopAndRealWaitsGoOnAtTimeScaleZero) {
    engine.time().setTimeScale(0);
    waiter->startRoutine(waiter->scaled(0.5f));
    waiter->startRoutine(waiter->real(0.5f));
    frames(29);
    EXPECT_TRUE(waiter->log.empty());
    frames(2);
    EXPECT_EQ(waiter->log, std::vector<std::string>{"real"});
    frames(100);
    EXPECT_EQ(waiter->log.size(), 1u);
    engine.time().setTimeScale(1);
    // The scaled wait gained nothing during the 131 frames at scale zero, so it needs its full
    // half second now.
    frames(31);
    EXPECT_EQ(waiter->log, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(RoutineTest, RunsAtOnceToTheFirstWaitThenOncePerFrame) {
    waiter->startRoutine(waiter->frames());
    EXPECT_EQ(waiter->log, std::vector<std::string>{"a"});
    frames(1);
    EXPECT_EQ(waiter->log, (std::vector<std::string>{"a", "b"}));
    frames(1);
    EXPECT_EQ(waiter->log, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(RoutineTest, DeactivatingTheObjectEndsItsRoutines) {
    waiter->startRoutine(waiter->scaled(0.1f));
    waiter->gameObject().setActive(false);
    waiter->gameObject().setActive(true);
    // 20 frames are about 0.33 s, well past the 0.1 s wait, so a surviving routine would have
    // logged.
    frames(20);
    EXPECT_TRUE(waiter->log.empty());
}

TEST_F(RoutineTest, StoppedAndDestroyedOwnersNeverResume) {
    const RoutineId id = waiter->startRoutine(waiter->scaled(0.1f));
    waiter->stopRoutine(id);
    frames(20);
    EXPECT_TRUE(waiter->log.empty());
    waiter->startRoutine(waiter->scaled(0.1f));
    engine.world().destroy(waiter->gameObject());
    frames(20);  // must not touch the freed component
    SUCCEED();
}

TEST(TimeTest, PhysicsStepsFollowScaledTimeAndFrameTimeIsClamped) {
    Time t;
    t.beginFrame(0.1f);
    EXPECT_EQ(t.takePhysicsSteps(), 5);
    t.beginFrame(10.0f);
    EXPECT_FLOAT_EQ(t.deltaTime(), Time::kMaxFrameTime);
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime(), 10.0f);
    // Empties the time gathered by the long frame, so that the zero-scale check below starts with
    // no steps owed.
    t.takePhysicsSteps();
    t.setTimeScale(0);
    t.beginFrame(0.5f);
    EXPECT_EQ(t.deltaTime(), 0);
    EXPECT_EQ(t.takePhysicsSteps(), 0);
    // 1/60 s frames give exactly 5 steps in 6 frames, never drifting late.
    Time u;
    int steps = 0;
    for (int i = 0; i < 600; ++i) {
        u.beginFrame(1.0f / 60);
        steps += u.takePhysicsSteps();
    }
    // 600 frames at 1/60 s are 10 s, which is 500 steps of 0.02 s.
    EXPECT_EQ(steps, 500);
}

TEST(RandomTest, SameSeedSameDrawsAndRangesHold) {
    Random a(7), b(7);
    for (int i = 0; i < 1000; ++i) {
        const float f = a.range(-2.0f, 3.0f);
        EXPECT_EQ(f, b.range(-2.0f, 3.0f));
        EXPECT_GE(f, -2.0f);
        EXPECT_LE(f, 3.0f);
        const int n = a.range(0, 4);
        EXPECT_EQ(n, b.range(0, 4));
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 4);
    }
    // An empty integer range gives its lower bound, although the upper bound is otherwise
    // excluded.
    EXPECT_EQ(a.range(5, 5), 5);
}
