#pragma once
/// The Bullet side of PhysicsWorld's queries (internal to the physics module).
/// Every query filters whole objects by their colliders' layers first, then
/// each reported collider (a compound child) by its own layer, its trigger flag
/// and whether it is active.

#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class BulletWorld;
class Collider;

class PhysicsQueries {
  public:
    explicit PhysicsQueries(BulletWorld& world) : world_(world) {}

    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance, unsigned mask,
                                      QueryTriggers triggers) const;
    std::optional<RaycastHit> sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                         unsigned mask, QueryTriggers triggers) const;
    bool checkCapsule(Vec3 start, Vec3 end, float radius, unsigned mask, QueryTriggers triggers) const;
    size_t overlapSphere(Vec3 centre, float radius, std::vector<Collider*>& out, unsigned mask,
                         QueryTriggers triggers) const;

  private:
    BulletWorld& world_;
};

}  // namespace engine
