#pragma once
/// Small value types shared by the physics components and queries.
///
/// Units: metres (world units), seconds, kilograms, newtons. Angular values
/// are radians per second unless a name says degrees.

#include <limits>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;

/// How `Rigidbody::addForce` interprets its vector.
enum class ForceMode {
    Force,           ///< newtons, spread over the next step (mass matters)
    Impulse,         ///< newton-seconds, applied at once in the next step (mass matters)
    VelocityChange,  ///< metres per second added in the next step (mass ignored)
    Acceleration,    ///< metres per second squared over the next step (mass ignored)
};

/// Whether a query reports trigger colliders.
enum class QueryTriggers { Ignore, Collide };

/// Layer mask selecting every layer.
inline constexpr unsigned kAllLayers = 0xffffffffu;

/// Infinite break force: the joint never breaks under load.
inline constexpr float kUnbreakable = std::numeric_limits<float>::infinity();

/// One contact of a collision, seen from the component that receives the report.
struct ContactPoint {
    Vec3 point{0};         ///< world point on the other collider's surface
    Vec3 normal{0};        ///< unit normal pointing from the other collider towards this one
    float separation = 0;  ///< signed distance between the surfaces (negative: overlap)
};

/// The closest hit of a ray or sweep query. The pointers stay valid for the rest
/// of the frame (destroyed objects go at its end); keep a Ref to hold on longer.
struct RaycastHit {
    Vec3 point{0};                   ///< world point of the hit
    Vec3 normal{0};                  ///< surface normal at the hit, pointing back towards the query
    float distance = 0;              ///< along the query direction from its origin
    Collider* collider = nullptr;    ///< the collider that was hit
    Rigidbody* rigidbody = nullptr;  ///< its body, or nullptr for a static collider
};

}  // namespace engine
