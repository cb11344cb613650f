/*
 * Pushes raw pointer events into Input and checks what a single frame then reports. Every test
 * pushes its events, calls beginFrame, and only then reads phases, flags or position. Whether the
 * pointer is held carries over between frames, while the touch phases describe just the latest
 * one.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

using engine::Input;
using engine::TouchPhase;
using Ev = Input::EventType;

namespace {

// Drops the positions so that a frame's phases and their order can be compared in one check.
std::vector<TouchPhase> phases(const Input& in) {
    std::vector<TouchPhase> out;
    for (const engine::Touch& t : in.touchPhases()) out.push_back(t.phase);
    return out;
}

TEST(InputTest, TapInsideOneFrameReportsTheBeginAndTheEndInOrder) {
    Input in;
    in.push(Ev::Down, {10, 20});
    in.push(Ev::Up, {12, 20});
    in.beginFrame();
    EXPECT_EQ(phases(in), (std::vector{TouchPhase::Began, TouchPhase::Ended}));
    EXPECT_EQ(in.touchPhases()[0].position, engine::Vec2(10, 20));
    EXPECT_EQ(in.touchPhases()[1].position, engine::Vec2(12, 20));
    EXPECT_TRUE(in.pointerPressed());
    EXPECT_TRUE(in.pointerReleased());
    // Held tells the state after all of the frame's events, so a tap that starts and ends within
    // it reads as pressed and released but not held.
    EXPECT_FALSE(in.pointerHeld());
    in.beginFrame();
    EXPECT_TRUE(in.touchPhases().empty());
}

TEST(InputTest, HeldTouchMovesThenStandsThenEnds) {
    Input in;
    in.push(Ev::Down, {0, 0});
    in.push(Ev::Move, {5, 0});
    in.beginFrame();
    EXPECT_EQ(phases(in), (std::vector{TouchPhase::Began, TouchPhase::Moved}));
    in.push(Ev::Move, {6, 0});
    in.push(Ev::Move, {9, 0});
    in.beginFrame();
    ASSERT_EQ(phases(in), std::vector{TouchPhase::Moved});
    // The two moves, to 6 and then 9, become one Moved phase that carries the last position.
    EXPECT_EQ(in.touchPhases()[0].position, engine::Vec2(9, 0));
    in.beginFrame();
    EXPECT_EQ(phases(in), std::vector{TouchPhase::Stationary});
    in.push(Ev::Up, {9, 0});
    in.beginFrame();
    EXPECT_EQ(phases(in), std::vector{TouchPhase::Ended});
}

TEST(InputTest, ReleaseAndNewPressInOneFrameEndTheOldTouchFirst) {
    Input in;
    in.push(Ev::Down, {0, 0});
    in.beginFrame();
    in.push(Ev::Up, {0, 0});
    in.push(Ev::Down, {50, 50});
    in.beginFrame();
    EXPECT_EQ(phases(in), (std::vector{TouchPhase::Ended, TouchPhase::Began}));
    // The second press came last, so the pointer counts as held even though a touch ended in this
    // frame.
    EXPECT_TRUE(in.pointerHeld());
}

TEST(InputTest, CancelLetsGoWithoutARelease) {
    Input in;
    in.push(Ev::Down, {0, 0});
    in.beginFrame();
    in.push(Ev::Cancel, {0, 0});
    in.beginFrame();
    EXPECT_EQ(phases(in), std::vector{TouchPhase::Canceled});
    EXPECT_TRUE(in.pointerCanceled());
    EXPECT_FALSE(in.pointerReleased());
    EXPECT_FALSE(in.pointerHeld());
    in.beginFrame();
    EXPECT_FALSE(in.pointerCanceled());
    EXPECT_TRUE(in.touchPhases().empty());
}

TEST(InputTest, CancelOrReleaseWithNothingHeldIsIgnored) {
    Input in;
    in.push(Ev::Cancel, {0, 0});
    in.push(Ev::Up, {0, 0});
    in.push(Ev::Move, {3, 3});
    in.beginFrame();
    EXPECT_TRUE(in.touchPhases().empty());
    EXPECT_FALSE(in.pointerCanceled());
    EXPECT_FALSE(in.pointerReleased());
}

// Replays and drags past the window edge can give any number; the game must
// only ever see a point on the screen (a far-off one made the bow's aim NaN).
TEST(InputTest, PositionsAreClampedToTheScreen) {
    Input in;
    in.setScreenSize({720, 1280});
    const struct {
        engine::Vec2 pushed, seen;
    } cases[] = {
        {{3e38f, -3e38f}, {720, 0}},
        {{-5, 2000}, {0, 1280}},
        {{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}, {720, 0}},
        {{360, 640}, {360, 640}},
    };
    for (const auto& c : cases) {
        // No press comes first: a move without a touch still updates the pointer position.
        // Infinity becomes the edge at 720, and NaN, which has no nearest edge, becomes 0.
        in.push(Ev::Move, c.pushed);
        in.beginFrame();
        EXPECT_EQ(in.pointerPosition(), c.seen) << c.pushed.x << ", " << c.pushed.y;
    }
}

}  // namespace
