/*
 * Builds, converts and steps rotations and vectors on top of glm. Most rotation helpers go through
 * `angleAxis`, and degenerate input such as a zero axis or direction gives the identity instead of
 * a division by zero. The stepping functions return the target itself once it is within reach, so
 * repeated calls arrive exactly.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#include <glm/gtx/euler_angles.hpp>
#include <limits>

namespace engine {

Quat angleAxis(float degrees, Vec3 axis) {
    const float len = glm::length(axis);
    if (len < 1e-12f) return kIdentity;
    return glm::angleAxis(glm::radians(degrees), axis / len);
}

Quat fromEuler(Vec3 degrees) {
    // The rightmost factor acts first: roll, then pitch, then yaw. `toEuler` extracts in the
    // matching YXZ order, so the two must change together.
    return angleAxis(degrees.y, kUp) * angleAxis(degrees.x, kRight) * angleAxis(degrees.z, kForward);
}

static float wrap360(float deg) {
    float w = std::fmod(deg, 360.0f);
    // `fmod` keeps the sign, so -90 becomes 270 here.
    if (w < 0) w += 360.0f;
    if (w >= 360.0f - 1e-4f) w = 0;  // -0.00001 must not read back as 359.99999
    return w;
}

Vec3 toEuler(Quat q) {
    float yaw = 0, pitch = 0, roll = 0;
    glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), yaw, pitch, roll);
    return {wrap360(glm::degrees(pitch)), wrap360(glm::degrees(yaw)), wrap360(glm::degrees(roll))};
}

Quat lookRotation(Vec3 forward, Vec3 up) {
    const float len = glm::length(forward);
    if (len < 1e-12f) return kIdentity;
    const Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    // Parallel vectors have a cross product near zero, which cannot be normalized. For `f` = (0,
    // 1, 0) the substitute gives (0, 0, -1) x `f` = (1, 0, 0).
    if (glm::length(r) < 1e-6f) {
        // Looking straight along `up`: keep +X as right, as pitching the identity by 90 degrees would.
        r = glm::cross(Vec3(0, 0, f.y > 0 ? -1.0f : 1.0f), f);
    }
    r = glm::normalize(r);
    // Rebuilt from `f` and `r`, so the axes are perpendicular even when `up` was tilted.
    const Vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

bool nearlyEqual(Vec3 a, Vec3 b, float eps) { return glm::length(a - b) <= eps; }

bool approximately(float a, float b) {
    // The tolerance grows with the larger value, about 0.001 near 1000. The tiny floor lets two
    // zeros pass the strict comparison.
    const float tolerance =
        std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 8.0f * std::numeric_limits<float>::denorm_min());
    return std::abs(b - a) < tolerance;
}

float moveTowards(float from, float to, float maxStep) {
    if (std::abs(to - from) <= maxStep) return to;
    return from + (to > from ? maxStep : -maxStep);
}

Vec3 moveTowards(Vec3 from, Vec3 to, float maxStep) {
    const Vec3 d = to - from;
    const float len = glm::length(d);
    // The second test keeps a near-zero length out of the division below.
    if (len <= maxStep || len < 1e-6f) return to;
    return from + d * (maxStep / len);
}

Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
    float cosHalf = glm::dot(from, to);
    if (cosHalf < 0) {
        // q and -q are the same rotation; take the one on the short way round.
        to = -to;
        cosHalf = -cosHalf;
    }
    // Rounding can push the cosine above 1, where `acos` gives NaN.
    const float angle = glm::degrees(2.0f * std::acos(std::min(cosHalf, 1.0f)));
    if (angle <= maxDegrees || angle < 1e-4f) return to;
    // With 90 degrees to go and a limit of 30, this goes a third of the way.
    return glm::normalize(glm::slerp(from, to, maxDegrees / angle));
}

Quat turnLocal(Quat rot, float degrees, Vec3 axis) { return rot * angleAxis(degrees, axis); }

}  // namespace engine
