/*
 * Checks that floatText and parseFloat make an exact round trip, and that parsing accepts a string
 * only when all of it is one number.
 */
#include "engine/core/FloatText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using engine::floatText;
using engine::parseFloat;

TEST(FloatTextTest, WritesTheShortestTextThatReadsBackExactly) {
    EXPECT_EQ(floatText(1.5f), "1.5");
    EXPECT_EQ(floatText(-3.0f), "-3");
    EXPECT_EQ(floatText(0.1f), "0.1");
    for (const float v : {0.1f, 1.0f / 3, 123456.78f, 1e20f, -2.5e-8f, std::numeric_limits<float>::max()}) {
        float back = 0;
        ASSERT_TRUE(parseFloat(floatText(v), back)) << floatText(v);
        // Compared without tolerance: digits cut too short, such as 0.33 for a third, would fail.
        EXPECT_EQ(back, v) << floatText(v);
    }
}

TEST(FloatTextTest, ParsesOnlyAWholeNumberText) {
    float v = 0;
    EXPECT_TRUE(parseFloat("2.5", v));
    EXPECT_EQ(v, 2.5f);
    EXPECT_TRUE(parseFloat("-1e-3", v));
    EXPECT_EQ(v, -1e-3f);
    for (const std::string bad : {"", " 1", "1 ", "1x", "x", "1.5.2"})
        EXPECT_FALSE(parseFloat(bad, v)) << '"' << bad << '"';
}
