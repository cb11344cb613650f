/*
 * Turns tween progress into a value fraction. applyEase settles both ends itself and sends the
 * rest to curve. The Quad, Cubic, Circ and Back shapes come from their In functions: Out is 1 -
 * in(1 - t), and InOut joins two half-size copies at t = 0.5.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace engine {

namespace {

constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas joined where the value reaches 1; each offset re-centres t and the added constant
// is that arc's lowest point. At t = 2 / d the second arc gives 7.5625 * (0.5 / 2.75)^2 + 0.75 =
// 1.
float outBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Plays `in` at double speed and half height, then its mirror image: with inQuad, t = 0.25 gives
// 0.25 / 2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
float inOut(float t, float (*in)(float)) { return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2; }

float inQuad(float t) { return t * t; }
float inCubic(float t) { return t * t * t; }
float inCirc(float t) { return 1 - std::sqrt(std::max(0.0f, 1 - t * t)); }
float inBack(float t) { return (kBack + 1) * t * t * t - kBack * t * t; }
float inBackInOut(float t) { return (kBackInOut + 1) * t * t * t - kBackInOut * t * t; }
float inBounce(float t) { return 1 - outBounce(1 - t); }

float curve(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return (1 - std::cos(kPi * t)) / 2;
        case Ease::InQuad:
            return inQuad(t);
        case Ease::OutQuad:
            return 1 - inQuad(1 - t);
        case Ease::InOutQuad:
            return inOut(t, inQuad);
        case Ease::InCubic:
            return inCubic(t);
        case Ease::OutCubic:
            return 1 - inCubic(1 - t);
        case Ease::InOutCubic:
            return inOut(t, inCubic);
        case Ease::InCirc:
            return inCirc(t);
        case Ease::OutCirc:
            return 1 - inCirc(1 - t);
        case Ease::InOutCirc:
            return inOut(t, inCirc);
        case Ease::InBack:
            return inBack(t);
        case Ease::OutBack:
            return 1 - inBack(1 - t);
        case Ease::InOutBack:
            return inOut(t, inBackInOut);
        case Ease::InBounce:
            return inBounce(t);
        case Ease::OutBounce:
            return outBounce(t);
        case Ease::InOutBounce:
            return inOut(t, inBounce);
    }
    return t;
}

}  // namespace

float applyEase(Ease ease, float t) {
    // Returning exact ends avoids the rounding of the sine and cosine curves; the negated test
    // sends NaN to 0 as well.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    return curve(ease, t);
}

}  // namespace engine
