/*
 * Builds a table of cumulative chord lengths over evenly spaced curve samples, then uses it to
 * turn a fraction of the length into a segment and a local parameter. pointAt reads only what the
 * last build stored, so changed points need another build.
 */
#include "engine/tween/CatmullRomPath.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CatmullRomPath::build(std::span<const Vec3> points, bool closed, int samplesPerSegment) {
    points_.assign(points.begin(), points.end());
    closed_ = closed;
    samples_ = std::max(1, samplesPerSegment);
    arc_.clear();
    const int segments = segmentCount();
    if (segments == 0) return;
    arc_.push_back(0);
    Vec3 prev = points_.front();
    for (int s = 0; s < segments; ++s) {
        for (int k = 1; k <= samples_; ++k) {
            const Vec3 p = evaluate(s, static_cast<float>(k) / static_cast<float>(samples_));
            arc_.push_back(arc_.back() + glm::length(p - prev));
            prev = p;
        }
    }
}

int CatmullRomPath::segmentCount() const {
    const int n = static_cast<int>(points_.size());
    if (n < 2) return 0;
    return closed_ ? n : n - 1;
}

// Adding n keeps a closed curve's negative index in range: for n = 4, i = -1 gives (-1 + 4) % 4 =
// 3.
Vec3 CatmullRomPath::control(int i) const {
    const int n = static_cast<int>(points_.size());
    // A closed curve wraps around; an open one repeats its end points.
    const int index = closed_ ? ((i % n) + n) % n : std::clamp(i, 0, n - 1);
    return points_[static_cast<size_t>(index)];
}

Vec3 CatmullRomPath::evaluate(int segment, float u) const {
    const Vec3 p0 = control(segment - 1), p1 = control(segment), p2 = control(segment + 1),
               p3 = control(segment + 2);
    const float u2 = u * u, u3 = u2 * u;
    return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}

Vec3 CatmullRomPath::pointAt(float fraction) const {
    if (points_.empty()) return Vec3(0);
    // The negated test also sends a NaN fraction to the first point.
    if (arc_.empty() || !(fraction > 0) || length() <= 0) return points_.front();
    if (fraction >= 1) return closed_ ? points_.front() : points_.back();
    const float distance = fraction * length();
    // Leaving the first and last entries out of the search keeps i between 1 and the last index,
    // so arc_[i - 1] and arc_[i] both exist.
    const auto after = std::upper_bound(arc_.begin() + 1, arc_.end() - 1, distance);
    const size_t i = static_cast<size_t>(after - arc_.begin());  // sample i-1 .. i holds the distance
    const float span = arc_[i] - arc_[i - 1];
    const float within = span > 0 ? (distance - arc_[i - 1]) / span : 0.0f;
    // With samples_ 10, i = 13 and within 0.5, s is 12.5 / 10 = 1.25: segment 1 at u = 0.25.
    const float s = (static_cast<float>(i - 1) + within) / static_cast<float>(samples_);
    const int segment = std::min(static_cast<int>(s), segmentCount() - 1);
    return evaluate(segment, s - static_cast<float>(segment));
}

}  // namespace engine
