#include "engine/render/ResolutionScaler.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr float kTarget = 1.0f / 60;

/// Feeds `windows` windows of frames all `seconds` long; returns the scale after them.
float feed(ResolutionScaler& s, int windows, float seconds) {
    float scale = s.scale();
    for (int i = 0; i < windows * ResolutionScaler::kWindow; ++i) scale = s.addFrame(seconds);
    return scale;
}

TEST(ResolutionScalerTest, SteadyFramesAtTheTargetKeepTheFullImage) {
    ResolutionScaler s(kTarget);
    EXPECT_FLOAT_EQ(feed(s, 100, kTarget), 1.0f);
    EXPECT_FLOAT_EQ(feed(s, 100, kTarget * 0.5f), 1.0f);  // never above the full image
}

TEST(ResolutionScalerTest, SlowFramesLowerAStepPerWindowDownToHalf) {
    ResolutionScaler s(kTarget);
    EXPECT_FLOAT_EQ(feed(s, 1, kTarget * 2), 0.9f);
    EXPECT_FLOAT_EQ(feed(s, 2, kTarget * 2), 0.7f);
    EXPECT_FLOAT_EQ(feed(s, 20, kTarget * 2), 0.5f);
}

TEST(ResolutionScalerTest, AFewSlowFramesInAWindowChangeNothing) {
    ResolutionScaler s(kTarget);
    for (int w = 0; w < 10; ++w) {
        for (int i = 0; i < ResolutionScaler::kWindow; ++i) s.addFrame(i < 10 ? kTarget * 3 : kTarget);
    }
    EXPECT_FLOAT_EQ(s.scale(), 1.0f);
}

TEST(ResolutionScalerTest, FastFramesRaiseAgainOnlyAfterAWhile) {
    ResolutionScaler s(kTarget);
    feed(s, 3, kTarget * 2);
    ASSERT_FLOAT_EQ(s.scale(), 0.7f);
    EXPECT_FLOAT_EQ(feed(s, ResolutionScaler::kFirstRaiseWait - 1, kTarget), 0.7f);
    EXPECT_FLOAT_EQ(feed(s, 1, kTarget), 0.8f);
    EXPECT_FLOAT_EQ(feed(s, 2 * ResolutionScaler::kFirstRaiseWait, kTarget), 1.0f);
}

// A load that is fine at 0.8 and slow at 0.9: the scale must not swing every few windows.
TEST(ResolutionScalerTest, ARaiseThatDoesNotHoldIsTakenBackAndTriedLessOften) {
    ResolutionScaler s(kTarget);
    int changes = 0;
    float last = s.scale();
    for (int w = 0; w < 400; ++w) {
        const float frame = s.scale() > 0.85f ? kTarget * 1.5f : kTarget;
        feed(s, 1, frame);
        if (s.scale() != last) ++changes;
        last = s.scale();
    }
    EXPECT_LE(s.scale(), 0.9f);
    EXPECT_GE(s.scale(), 0.8f - 1e-6f);
    // Two changes per try; the waits double from 4 windows up to 64.
    EXPECT_LT(changes, 30);
}

}  // namespace
}  // namespace engine
