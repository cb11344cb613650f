/*
 * Builds offset keys for punches and shakes and reads them back by fraction. Both makers clear the
 * caller's vector, then write a zero, one key per swing and a closing zero, so n swings give n + 1
 * equal segments. Sampling at fraction 0 or 1 therefore lands on zero.
 */
#include "engine/tween/VibrationKeys.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"

namespace engine {

namespace {

int swingCount(float duration, int vibrato) {
    // At least one swing, which keeps the divisions by n defined; 10 per second over 0.25 s rounds
    // 2.5 up to 3.
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(vibrato) * duration)));
}

Vec3 randomDirection(Random& random) {
    const Vec3 v(random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f));
    const float len = glm::length(v);
    return len > 1e-3f ? v / len : kRight;
}

}  // namespace

void makePunchKeys(Vec3 punch, float duration, int vibrato, float elasticity, std::vector<Vec3>& out) {
    const int n = swingCount(duration, vibrato);
    const float back = std::clamp(elasticity, 0.0f, 1.0f);
    out.clear();
    out.push_back(Vec3(0));
    for (int k = 1; k <= n; ++k) {
        const float size = static_cast<float>(n - k + 1) / static_cast<float>(n);
        // With n = 4 and elasticity 0.5 the factors run 1, -0.375, 0.5, -0.125.
        out.push_back(punch * (k % 2 == 1 ? size : -back * size));
    }
    out.push_back(Vec3(0));
}

void makeShakeKeys(Random& random, Vec3 strength, float duration, int vibrato, float randomness, bool fadeOut,
                   std::vector<Vec3>& out) {
    const int n = swingCount(duration, vibrato);
    out.clear();
    out.push_back(Vec3(0));
    Vec3 dir = randomDirection(random);
    for (int k = 1; k <= n; ++k) {
        if (k > 1) {
            Vec3 axis = glm::cross(dir, randomDirection(random));
            // Nearly parallel directions give no usable axis, so a fixed one is crossed with dir
            // instead.
            if (glm::length(axis) < 1e-3f) axis = glm::cross(dir, std::abs(dir.y) < 0.9f ? kUp : kRight);
            dir = angleAxis(random.range(-randomness, randomness), axis) * -dir;
        }
        const float size = fadeOut ? static_cast<float>(n - k + 1) / static_cast<float>(n) : 1.0f;
        out.push_back(dir * strength * size);
    }
    out.push_back(Vec3(0));
}

Vec3 sampleKeys(const std::vector<Vec3>& keys, float fraction) {
    if (keys.size() < 2) return keys.empty() ? Vec3(0) : keys.front();
    const int segments = static_cast<int>(keys.size()) - 1;
    const float x = std::clamp(fraction, 0.0f, 1.0f) * static_cast<float>(segments);
    // Fraction 1 gives x = segments; the cap keeps i + 1 inside the vector.
    const int i = std::min(static_cast<int>(x), segments - 1);
    return glm::mix(keys[static_cast<size_t>(i)], keys[static_cast<size_t>(i) + 1],
                    x - static_cast<float>(i));
}

}  // namespace engine
