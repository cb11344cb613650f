#pragma once
/// Value types and the space conventions every number in the game assumes.
///
/// +X is right, +Y is up, +Z is forward along the course (away from the bow).
/// Rotations use the ordinary right-hand component formulas: a positive turn
/// about Y takes +Z towards +X, about X takes +Z towards -Y (pitch down),
/// about Z takes +X towards +Y. Euler angles are (pitch X, yaw Y, roll Z) in
/// degrees, applied roll first, then pitch, then yaw: R = Ry * Rx * Rz.
/// The identity rotation looks along +Z. Screen positions are pixels with the
/// origin at the lower left. The camera projection (render module) is the one
/// place where +Z is mapped into the screen.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Linear colour, four float channels in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr float kPi = 3.14159265f;
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline const Quat kIdentity{1, 0, 0, 0};

/// Rotation of `degrees` about `axis` (need not be normalised).
Quat angleAxis(float degrees, Vec3 axis);
/// Euler (pitch, yaw, roll) in degrees to a rotation, R = Ry * Rx * Rz.
Quat fromEuler(Vec3 degrees);
/// The inverse of fromEuler; each angle in [0, 360).
Vec3 toEuler(Quat q);
/// The rotation whose forward (+Z) is along `forward` and whose right is up x forward.
/// A zero `forward` gives the identity.
Quat lookRotation(Vec3 forward, Vec3 up = kUp);
/// Same value within a small tolerance (for tests and change checks).
bool nearlyEqual(Vec3 a, Vec3 b, float eps = 1e-4f);

/// The game's float comparison: |a - b| below a millionth of the larger of |a|
/// and |b|, and never below 8 times the smallest positive float, so values
/// near 1 match within 1e-6 and values near 0 match only when tiny.
bool approximately(float a, float b);
/// `from` stepped towards `to` by at most `maxStep` (a negative step moves away).
float moveTowards(float from, float to, float maxStep);
/// `from` moved towards `to` by at most `maxStep` world units, never past it.
Vec3 moveTowards(Vec3 from, Vec3 to, float maxStep);
/// `from` turned towards `to` by at most `maxDegrees`, the short way round;
/// `to` itself once it is within reach.
Quat rotateTowards(Quat from, Quat to, float maxDegrees);
/// `rot` turned by `degrees` about its own (local) `axis`: the axis as seen by
/// an object with rotation `rot`, not the world's.
Quat turnLocal(Quat rot, float degrees, Vec3 axis);

}  // namespace engine
