/*
 * Drives the tween system through a real engine, frame by frame, and compares object transforms
 * and captured variables with values worked out by hand. Most tests create tweens, let a stretch
 * of time pass with the fixture's run helper, then look at the result, at whether handles are
 * still active and at how often callbacks fired. The groups cover paths, loops, time scaling,
 * object lifetime, punch and shake, sequences and ease curves. Times within a test add up, because
 * each run continues from where the previous one stopped.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/TweenSystem.h"

namespace engine {
namespace {

// At this step 0.5 s is 30 frames.
constexpr float kFrame = 1.0f / 60.0f;

// Each test gets its own engine with one object to move, so tweens left running at the end cannot
// reach the next test.
class TweenTest : public ::testing::Test {
  protected:
    /// Runs frames of `dt` real seconds for `seconds`, calling `each` after every frame.
    template <class F>
    void run(float seconds, F each, float dt = kFrame) {
        // Rounded, not cut: 0.5f / kFrame may come out slightly below 30, and losing that frame
        // would stop a tween just short of its end.
        const int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) {
            engine.frame(dt);
            each();
        }
    }
    void run(float seconds, float dt = kFrame) {
        run(
            seconds, [] {}, dt);
    }

    // Must stay first: the two references below are initialised from it, and members are
    // initialised in the order they are declared.
    Engine engine;
    TweenSystem& tweens = engine.service<TweenSystem>();
    GameObject& obj = engine.world().createObject("Target");
};

// ---- paths ----

const std::array<Vec3, 8> kFigureEight = {Vec3(-60, -290, 0), Vec3(-114, -358, 0), Vec3(-60, -397, 0),
                                          Vec3(10, -351, 0),  Vec3(72, -290, 0),   Vec3(128, -350, 0),
                                          Vec3(72, -396, 0),  Vec3(10, -351, 0)};

TEST_F(TweenTest, ClosedPathPassesEveryPointAndReturnsToItsStartEachLap) {
    // Puts the object on the first point, so the path starts there and the lap check can compare
    // with that point.
    obj.transform().setLocalPosition(kFigureEight[0]);
    tweens.localPath(obj, kFigureEight, 2.0f, true, 10).setEase(Ease::Linear).setLoops(-1);
    std::array<float, 8> nearest;
    // Starts far above any real distance, so the first frame replaces it.
    nearest.fill(1e9f);
    float farthest = 0;
    // The straight lines between the points add up to about 648 units. Over 1200 frames that is
    // roughly half a unit a frame, which is why a limit of 1.0 for the nearest pass works. At 60
    // frames a second the object could jump past a point by more.
    run(
        2.0f,
        [&] {
            const Vec3 p = obj.transform().localPosition();
            for (size_t i = 0; i < kFigureEight.size(); ++i)
                nearest[i] = std::min(nearest[i], glm::length(p - kFigureEight[i]));
            farthest = std::max(farthest, glm::length(p - kFigureEight[0]));
        },
        1.0f / 600.0f);
    for (float d : nearest) EXPECT_LT(d, 1.0f);
    EXPECT_GT(farthest, 100.0f);
    EXPECT_TRUE(nearlyEqual(obj.transform().localPosition(), kFigureEight[0], 0.05f));
    // A second full lap has to end at the same place, so no error may build up between loops.
    run(2.0f, 1.0f / 600.0f);
    EXPECT_TRUE(nearlyEqual(obj.transform().localPosition(), kFigureEight[0], 0.05f));
}

TEST_F(TweenTest, PathStartsAtTheObjectAndClosesBackToIt) {
    // The origin is not in the list: the object's own position is the first point of the path, and
    // closing returns there and not to (4, 0, 0).
    obj.transform().setLocalPosition(Vec3(0));
    const std::array<Vec3, 3> points = {Vec3(4, 0, 0), Vec3(4, 4, 0), Vec3(0, 4, 0)};
    tweens.localPath(obj, points, 1.0f, true).setEase(Ease::Linear);
    run(0.5f);
    // Halfway through, the object has to be well away, otherwise a tween that never moved would
    // pass the check at the end.
    EXPECT_GT(glm::length(obj.transform().localPosition()), 2.0f);
    run(0.5f);
    EXPECT_TRUE(nearlyEqual(obj.transform().localPosition(), Vec3(0), 1e-3f));
}

TEST_F(TweenTest, OpenPathEndsAtItsLastPoint) {
    // Path works in world space, unlike localPath above. Without the closing flag the object stays
    // at the last point.
    const std::array<Vec3, 2> points = {Vec3(0, 0, 5), Vec3(5, 0, 5)};
    tweens.path(obj, points, 0.5f);
    run(0.5f);
    EXPECT_TRUE(nearlyEqual(obj.transform().position(), Vec3(5, 0, 5)));
}

// ---- loops ----

TEST_F(TweenTest, YoyoOscillatesBetweenItsEnds) {
    tweens.moveY(obj, 2.0f, 0.5f).setEase(Ease::InOutSine).setLoops(-1, LoopType::Yoyo);
    float low = 1e9f, high = -1e9f;
    // One entry per half-second lap: up, down, up, down.
    const float expected[] = {2, 0, 2, 0};
    for (float end : expected) {
        run(0.5f, [&] {
            low = std::min(low, obj.transform().position().y);
            high = std::max(high, obj.transform().position().y);
        });
        EXPECT_NEAR(obj.transform().position().y, end, 1e-3f);
    }
    // The sine ease does not overshoot, so every frame has to stay between 0 and 2, give or take
    // rounding.
    EXPECT_GE(low, -1e-4f);
    EXPECT_LE(high, 2.0f + 1e-4f);
}

TEST_F(TweenTest, RestartLoopsRunFromTheStartAndCompleteOnce) {
    int completed = 0;
    Tween t = tweens.localMoveX(obj, 150.0f, 1.2f).setLoops(3).onComplete([&] { ++completed; });
    // 0.3 s into the second lap is a quarter of 1.2 s, so x should be near 150 * 0.4375 = 65.6.
    // That lies below the limit of 75, while a tween that stayed at its end or ran backwards would
    // be above it.
    run(1.2f + 0.3f);
    const float intoSecondLap = obj.transform().localPosition().x;
    EXPECT_GT(intoSecondLap, 0.0f);
    EXPECT_LT(intoSecondLap, 150.0f * 0.5f);  // OutQuad at 0.25 gives 0.4375
    // Brings the total to 3.6 s, exactly three laps. The callback belongs to the whole tween, so
    // it fires once and not once per lap.
    run(2.4f - 0.3f);
    EXPECT_NEAR(obj.transform().localPosition().x, 150.0f, 1e-3f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.isActive());
    run(0.5f);
    EXPECT_EQ(completed, 1);
}

// ---- time ----

TEST_F(TweenTest, RealTimeTweenRunsWhileTimeScaleIsZeroAndScaledOneWaits) {
    GameObject& scaled = engine.world().createObject("Scaled");
    // With scale 0 the engine's scaled time stands still, so just the tween marked as real time
    // can advance.
    engine.time().setTimeScale(0);
    tweens.localMoveX(obj, 150.0f, 1.2f).setRealTime().setLoops(3);
    tweens.localMoveX(scaled, 150.0f, 1.2f);
    run(0.6f);
    EXPECT_GT(obj.transform().localPosition().x, 0.0f);
    EXPECT_EQ(scaled.transform().localPosition().x, 0.0f);
    // 0.6 s and 3.0 s make 3.6 s, the three laps of the real-time tween.
    run(3.0f);
    EXPECT_NEAR(obj.transform().localPosition().x, 150.0f, 1e-3f);
    EXPECT_EQ(scaled.transform().localPosition().x, 0.0f);
}

TEST_F(TweenTest, DelayWaitsAndReadsTheStartValueWhenItStarts) {
    float value = 1.0f;
    tweens.to([&] { return value; }, [&](float v) { value = v; }, 0.0f, 0.5f)
        .setDelay(0.5f)
        .setEase(Ease::Linear);
    run(0.25f);
    EXPECT_EQ(value, 1.0f);
    value = 0.8f;  // changed during the delay: the tween starts from here
    // Ends 0.25 s after the delay, halfway through the linear 0.5 s: from 0.8 down to 0 that is
    // 0.4. Had the start been read at creation, the value would be 0.5 and miss the tolerance.
    run(0.25f + 0.25f);
    EXPECT_NEAR(value, 0.4f, 0.02f);
    run(0.25f);
    EXPECT_EQ(value, 0.0f);
}

// ---- lifetime ----

TEST_F(TweenTest, TweenOnADestroyedObjectStopsWithoutCompleting) {
    bool completed = false;
    float linkedValue = 0;
    Tween move = tweens.moveX(obj, 5.0f, 1.0f).onComplete([&] { completed = true; });
    // This tween writes a plain variable and has no object of its own. The link ties its life to
    // obj.
    Tween linked = tweens.to(linkedValue, 1.0f, 1.0f).setLink(obj);
    run(0.5f);
    engine.world().destroy(obj);
    // Taken right after the destroy, so even one more write to the variable would show.
    const float frozen = linkedValue;
    run(1.0f);
    EXPECT_FALSE(move.isActive());
    EXPECT_FALSE(linked.isActive());
    EXPECT_FALSE(completed);
    EXPECT_EQ(linkedValue, frozen);
    EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweenTest, DeactivatedObjectIsNeverTouchedAgain) {
    float alpha = 1.0f;
    tweens.moveY(obj, 160.0f, 0.5f);
    tweens.to([&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 0.5f).setLink(obj);
    run(0.25f);
    // Switching the object off ends its tweens for good instead of pausing them. Otherwise an
    // object that is reused later would be pulled along by a movement from its earlier use.
    obj.setActive(false);
    const Vec3 where = obj.transform().position();
    const float shownAlpha = alpha;
    run(0.1f);
    EXPECT_FALSE(obj.activeSelf());
    obj.setActive(true);  // the pool hands it out again
    // Long enough for both 0.5 s tweens to finish if they had merely been paused.
    run(0.5f);
    EXPECT_EQ(obj.transform().position(), where);
    EXPECT_EQ(alpha, shownAlpha);
    EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweenTest, TweenMadeOnAnInactiveObjectWaitsForIt) {
    // The order matters: a tween made while the object is already off is kept and waits, unlike
    // one that was running when the object went off.
    obj.setActive(false);
    tweens.moveY(obj, 1.0f, 0.5f);
    run(0.5f);
    EXPECT_FALSE(obj.activeSelf());
    EXPECT_EQ(obj.transform().position().y, 0.0f);
    obj.setActive(true);
    // The full 0.5 s is needed again, because none of the inactive time counted.
    run(0.5f);
    EXPECT_NEAR(obj.transform().position().y, 1.0f, 1e-4f);
}

TEST_F(TweenTest, KillAndKillTweensOf) {
    GameObject& other = engine.world().createObject("Other");
    Tween a = tweens.moveX(obj, 1.0f, 1.0f);
    Tween b = tweens.moveY(obj, 1.0f, 1.0f);
    Tween c = tweens.moveX(other, 1.0f, 1.0f);
    bool completed = false;
    Tween d = tweens.moveZ(other, 3.0f, 1.0f).onComplete([&] { completed = true; });
    // Returns how many were stopped, here the two on obj. Tweens on the other object go on.
    EXPECT_EQ(tweens.killTweensOf(obj), 2);
    EXPECT_FALSE(a.isActive());
    EXPECT_FALSE(b.isActive());
    EXPECT_TRUE(c.isActive());
    // With true, the tween jumps to its end value and fires its callback before it goes away, so z
    // is 3 without a single frame having run.
    tweens.kill(d, true);
    EXPECT_TRUE(completed);
    EXPECT_EQ(other.transform().position().z, 3.0f);
    run(0.5f);
    EXPECT_EQ(obj.transform().position(), Vec3(0));
    // The one left is the x movement on the other object.
    EXPECT_EQ(tweens.activeCount(), 1);
}

TEST_F(TweenTest, StaleHandleNeverReachesTheSlotsNextTween) {
    const TweenHandle old = tweens.moveX(obj, 1.0f, 0.1f);
    run(0.2f);
    EXPECT_FALSE(tweens.isActive(old));
    const TweenHandle fresh = tweens.moveY(obj, 1.0f, 1.0f);
    // Same index, yet the old handle must not match. An index alone is therefore not enough to
    // identify a tween, and the kill below has to do nothing.
    EXPECT_EQ(fresh.index, old.index);  // the slot is reused
    tweens.kill(old);
    EXPECT_TRUE(tweens.isActive(fresh));
}

// ---- punch and shake ----

TEST_F(TweenTest, PunchSwingsAndReturnsToTheOriginalScale) {
    obj.transform().setLocalScale(Vec3(2));
    // Swings around the scale of 2 set above, not around 1, so the limits are 2.5 and 1.8.
    tweens.punchScale(obj, Vec3(1), 0.6f, 10, 1.0f);
    float high = 0, low = 1e9f;
    run(0.6f, [&] {
        high = std::max(high, obj.transform().localScale().x);
        low = std::min(low, obj.transform().localScale().x);
    });
    EXPECT_GT(high, 2.5f);
    EXPECT_LT(low, 1.8f);  // elasticity 1 swings back past the original
    // An exact comparison: the last frame has to restore the stored original. Any remainder would
    // add up over repeated punches.
    EXPECT_EQ(obj.transform().localScale(), Vec3(2));
}

TEST_F(TweenTest, PunchWithoutElasticityNeverGoesBelowTheOriginal) {
    // The object keeps its initial scale of 1, which is therefore the lower limit here.
    tweens.punchScale(obj, Vec3(1), 0.6f, 10, 0.0f);
    float low = 1e9f;
    run(0.6f, [&] { low = std::min(low, obj.transform().localScale().x); });
    EXPECT_GE(low, 1.0f - 1e-5f);
}

TEST_F(TweenTest, ShakeFadesOutAndEndsAtTheOriginalPosition) {
    const Vec3 home(1, 10, -10);
    obj.transform().setLocalPosition(home);
    tweens.shakePosition(obj, 1.0f, 0.9f, 30, 90, false, true);
    std::vector<float> offsets;
    // Small steps give 240 samples in the second, 60 for each quarter compared below.
    run(
        1.0f, [&] { offsets.push_back(glm::length(obj.transform().localPosition() - home)); }, 1.0f / 240.0f);
    const auto quarter = static_cast<std::ptrdiff_t>(offsets.size() / 4);
    const float early = *std::max_element(offsets.begin(), offsets.begin() + quarter);
    const float late = *std::max_element(offsets.end() - quarter, offsets.end());
    EXPECT_GT(early, 0.5f);
    // Comparing the largest offsets of the first and last quarter shows the fade without depending
    // on single random values.
    EXPECT_LT(late, early * 0.5f);
    EXPECT_EQ(obj.transform().localPosition(), home);
}

TEST_F(TweenTest, ShakeWithoutFadeOutAndWithSnapping) {
    // The last two flags are the reverse of the test above: snapping on, fade-out off.
    tweens.shakePosition(obj, 0.25f, 3.0f, 30, 90, true, false);
    bool whole = true;
    float farthest = 0;
    run(
        0.25f,
        [&] {
            const Vec3 p = obj.transform().localPosition();
            whole = whole && p == glm::round(p);
            farthest = std::max(farthest, glm::length(p));
        },
        1.0f / 240.0f);
    EXPECT_TRUE(whole);
    // Needed because a shake that stayed at zero would also consist of whole numbers.
    EXPECT_GE(farthest, 1.0f);
    EXPECT_EQ(obj.transform().localPosition(), Vec3(0));
}

TEST(TweenDeterminism, SameSeedShakesTheSameWay) {
    // Builds a new engine for each call, so equal traces can come just from the equal seed and not
    // from random state carried over.
    auto trace = [](std::uint64_t seed) {
        EngineConfig config;
        config.seed = seed;
        Engine e(config);
        GameObject& o = e.world().createObject("Camera");
        e.service<TweenSystem>().shakePosition(o, 0.25f, 0.9f, 30, 90, false, false);
        std::vector<Vec3> out;
        for (int i = 0; i < 15; ++i) {
            e.frame(kFrame);
            out.push_back(o.transform().localPosition());
        }
        return out;
    };
    EXPECT_EQ(trace(7), trace(7));
    // Guards against a shake that ignores the seed, which would pass the line above.
    EXPECT_NE(trace(7), trace(8));
}

// ---- sequences ----

TEST_F(TweenTest, SequencePlaysItsTimelineInOrder) {
    std::vector<std::string> log;
    GameObject& other = engine.world().createObject("Other");
    // The timeline is: both moves from 0 to 0.5, "moved" at 0.5, a wait until 1.0, "waited", then
    // the move back until 1.25. Join shares the start of the step before it, and insertCallback
    // takes a time from the start of the sequence, so "quarter" comes first although it is added
    // late.
    Sequence s = tweens.sequence();
    s.append(tweens.moveY(obj, 1.0f, 0.5f).setEase(Ease::Linear))
        .join(tweens.moveX(other, 2.0f, 0.5f).setEase(Ease::Linear))
        .appendCallback([&] { log.push_back("moved"); })
        .appendInterval(0.5f)
        .appendCallback([&] { log.push_back("waited"); })
        .append(tweens.moveY(obj, 0.0f, 0.25f))
        .insertCallback(0.25f, [&] { log.push_back("quarter"); })
        .onComplete([&] { log.push_back("done"); });
    run(0.25f);
    EXPECT_NEAR(obj.transform().position().y, 0.5f, 1e-3f);
    EXPECT_NEAR(other.transform().position().x, 1.0f, 1e-3f);
    EXPECT_EQ(log, std::vector<std::string>({"quarter"}));
    // Now at 0.75 s, in the middle of the wait, so y has to hold at 1.
    run(0.5f);
    EXPECT_EQ(log, std::vector<std::string>({"quarter", "moved"}));
    EXPECT_NEAR(obj.transform().position().y, 1.0f, 1e-4f);
    run(0.5f);
    EXPECT_EQ(log, std::vector<std::string>({"quarter", "moved", "waited", "done"}));
    EXPECT_NEAR(obj.transform().position().y, 0.0f, 1e-4f);
    EXPECT_FALSE(s.isActive());
}

TEST_F(TweenTest, SequenceLoopsReplayCallbacksAndYoyoPlaysBackwards) {
    int calls = 0;
    Sequence restart = tweens.sequence();
    // The callback sits at the very end of each lap, where a loop that wraps too early would skip
    // it.
    restart.appendInterval(0.5f).appendCallback([&] { ++calls; }).setLoops(3);
    Sequence yoyo = tweens.sequence();
    yoyo.append(tweens.localMoveZ(obj, 4.0f, 0.5f).setEase(Ease::Linear)).setLoops(2, LoopType::Yoyo);
    run(0.5f);
    EXPECT_NEAR(obj.transform().localPosition().z, 4.0f, 1e-3f);
    // At 0.75 s the second lap is halfway back, so z is 2. A restarting loop would also show 2
    // here, so the final 0 is what proves the direction.
    run(0.25f);
    EXPECT_NEAR(obj.transform().localPosition().z, 2.0f, 1e-2f);
    run(1.0f);
    EXPECT_EQ(calls, 3);
    EXPECT_NEAR(obj.transform().localPosition().z, 0.0f, 1e-4f);
}

TEST_F(TweenTest, DestroyedTargetInsideASequenceIsSkipped) {
    GameObject& doomed = engine.world().createObject("Doomed");
    bool done = false;
    Sequence s = tweens.sequence();
    s.append(tweens.moveX(doomed, 1.0f, 0.5f)).append(tweens.moveX(obj, 1.0f, 0.5f)).onComplete([&] {
        done = true;
    });
    run(0.2f);
    // Destroyed in the middle of its own step. The sequence has to go on to the next step and
    // still complete, unlike a single tween, which ends without its callback.
    engine.world().destroy(doomed);
    run(1.0f);
    EXPECT_TRUE(done);
    EXPECT_NEAR(obj.transform().position().x, 1.0f, 1e-4f);
}

TEST_F(TweenTest, CallbacksMayMakeAndKillTweens) {
    Tween second;
    // The callback runs while the system is updating, so making and killing tweens there must not
    // upset the update in progress.
    tweens.moveX(obj, 1.0f, 0.1f).onComplete([&] {
        second = tweens.moveY(obj, 1.0f, 0.1f);
        tweens.killTweensOf(obj);  // kills the new one again
        second = tweens.moveZ(obj, 1.0f, 0.1f);
    });
    run(0.5f);
    EXPECT_NEAR(obj.transform().position().x, 1.0f, 1e-4f);
    // Exactly 0, because the y tween was killed before it had a frame. The z tween was made after
    // the kill and runs to its end.
    EXPECT_EQ(obj.transform().position().y, 0.0f);
    EXPECT_NEAR(obj.transform().position().z, 1.0f, 1e-4f);
}

TEST_F(TweenTest, UnboundTweensEndWithTheirScene) {
    float value = 0;
    GameObject& keeper = engine.world().createObject("Keeper");
    engine.world().dontDestroyOnLoad(keeper);
    Tween loose = tweens.to(value, 1.0f, 1.0f);
    Tween kept = tweens.to(value, 1.0f, 1.0f).setLink(keeper);
    // Called directly, with no scene change and no frame, so only the rule itself is tested: a
    // tween without an object ends, one linked to an object that outlives the scene stays.
    tweens.sceneUnloading();
    EXPECT_FALSE(loose.isActive());
    EXPECT_TRUE(kept.isActive());
}

// ---- eases ----

struct EaseCase {
    const char* name;
    Ease ease;
    float half;  // value at t = 0.5
};

class EaseTest : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTest, StartsAtZeroEndsAtOneAndMatchesItsMidpoint) {
    const EaseCase c = GetParam();
    // The ends are compared exactly, since a tween relies on them to land on its target. Inputs
    // outside 0 to 1 are clamped. The output is not: OutBack passes 1 on its way.
    EXPECT_EQ(applyEase(c.ease, 0.0f), 0.0f);
    EXPECT_EQ(applyEase(c.ease, 1.0f), 1.0f);
    EXPECT_EQ(applyEase(c.ease, -1.0f), 0.0f);
    EXPECT_EQ(applyEase(c.ease, 2.0f), 1.0f);
    EXPECT_NEAR(applyEase(c.ease, 0.5f), c.half, 1e-4f);
}

// The midpoints follow from the formulas. OutQuad is 1 - 0.5 * 0.5 = 0.75, InSine is 1 - cos(45
// degrees), and InCirc is 1 - sqrt(1 - 0.25). The in-out curves are symmetric and so pass through
// 0.5.
INSTANTIATE_TEST_SUITE_P(Curves, EaseTest,
                         ::testing::Values(EaseCase{"Linear", Ease::Linear, 0.5f},
                                           EaseCase{"OutQuad", Ease::OutQuad, 0.75f},
                                           EaseCase{"InQuad", Ease::InQuad, 0.25f},
                                           EaseCase{"InOutQuad", Ease::InOutQuad, 0.5f},
                                           EaseCase{"InOutSine", Ease::InOutSine, 0.5f},
                                           EaseCase{"InSine", Ease::InSine, 1.0f - std::sqrt(0.5f)},
                                           EaseCase{"InCirc", Ease::InCirc, 1.0f - std::sqrt(0.75f)},
                                           EaseCase{"OutCirc", Ease::OutCirc, std::sqrt(0.75f)},
                                           EaseCase{"OutBack", Ease::OutBack, 1.0876975f},
                                           EaseCase{"OutBounce", Ease::OutBounce, 0.765625f},
                                           EaseCase{"InOutCubic", Ease::InOutCubic, 0.5f}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(EaseShape, TweenDefaultEaseIsOutQuad) {
    Engine e;
    float value = 0;
    e.service<TweenSystem>().to(value, 1.0f, 1.0f);
    // 30 frames are half of the one-second tween. OutQuad gives 0.75 there, a linear default would
    // give 0.5.
    for (int i = 0; i < 30; ++i) e.frame(kFrame);
    EXPECT_NEAR(value, 0.75f, 1e-3f);
}

}  // namespace
}  // namespace engine
