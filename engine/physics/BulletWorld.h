#pragma once
/// The Bullet objects behind PhysicsWorld (internal to the physics module).
///
/// Two collision worlds: the dynamics world holds every body, static collider
/// and trigger; the sweep world holds a twin of each trigger only, so that fast
/// bodies can be swept against triggers without walking everything else.
///
/// Every collision object carries, in its user fields: the record that owns it
/// (user pointer, kind in user index), its filter attributes (user index 2) and
/// the layers of its colliders for queries (user index 3).
///
/// Bullet's memory comes from a BulletHeap, in place before the first of these
/// objects and kept until after the last.

#include <btBulletDynamicsCommon.h>

#include <memory>

#include "engine/physics/BulletHeap.h"

namespace engine {

class Collider;
class ColliderProxy;
class LayerMatrix;
class PhysicsBody;

enum class ObjectKind { None = 0, Body = 1, Collider = 2 };

/// A convex shape's path for BulletWorld::convexSweep, from `from` to `to`
/// (turned alike): its box about its origin, grown as the broadphase's ray
/// walk grows every bound, the line it moves along, and the box around the
/// whole path, outside which no leaf is offered.
struct SweptPath {
    SweptPath(const btConvexShape& shape, const btTransform& from, const btTransform& to);
    btTransform from, to;
    btVector3 shapeMin, shapeMax;
    btDbvtVolume box;
    btVector3 inverse;  // of the line's direction, per axis
    unsigned signs[3] = {};
    btScalar lambdaMax = 0;
};

/// Filter attributes of a collision object.
struct ObjectFlags {
    static constexpr int kDynamic = 1;  // a rigid body moved by the simulation
    static constexpr int kTrigger = 2;  // reports overlaps, stops nothing
    static constexpr int kHasBody = 4;  // part of, or attached to, a rigid body (dynamic or kinematic)
};

/// Broadphase objects known to include every leaf whose bounds meet any box
/// inside `bounds`: the pairs of a mover whose own leaf is `bounds`.
struct SweepCandidates {
    const btDbvtVolume* bounds = nullptr;
    btBroadphaseProxy* const* proxies = nullptr;
    size_t count = 0;
};

class BulletWorld {
  public:
    explicit BulletWorld(const LayerMatrix& matrix);
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    btDiscreteDynamicsWorld& dynamics() { return *dynamics_; }
    btCollisionWorld& sweeps() { return *sweeps_; }
    /// A tiny shape for bodies without colliders (they collide with nothing).
    btCollisionShape& placeholderShape() { return placeholder_; }

    /// Whether two objects may touch (layers and the kinds of object), as the broadphase decides.
    bool pairAllowed(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
        return filter_.needBroadphaseCollision(a, b);
    }
    /// Layer group and mask of an object on `layer` (explicit Bullet filter values).
    int groupOf(int layer) const;
    int maskOf(int layer) const;

    /// Brings an object's broadphase bounds up to its pose for the sweeps and
    /// queries made before the next step. A kinematic or static object's bounds
    /// still inside the padded box the broadphase keeps are left for the step,
    /// which refreshes every object's bounds anyway and so ends in the same
    /// state: only a box that was left needs the update now.
    void refreshBoundsBeforeStep(btCollisionObject& o);

    /// Does what `world.convexSweepTest` does for `shape` along `path`, with the
    /// same objects offered to `result`. Leaves are found among the candidates
    /// when their bounds hold the path's box, otherwise by searching the
    /// broadphase trees with that box (cheaper than their ray walk); each leaf
    /// found then passes the same ray test. `world` is dynamics() or sweeps().
    void convexSweep(btCollisionWorld& world, const btConvexShape& shape, const SweptPath& path,
                     btCollisionWorld::ConvexResultCallback& result, const SweepCandidates& among);
    /// Whether any leaf of `world`'s broadphase meets `box`.
    bool anyLeafMeets(btCollisionWorld& world, const btDbvtVolume& box);

    static void tag(btCollisionObject& o, ObjectKind kind, void* owner, int flags, unsigned queryLayers);
    static ObjectKind kindOf(const btCollisionObject& o) { return static_cast<ObjectKind>(o.getUserIndex()); }
    static int flagsOf(const btCollisionObject& o) { return o.getUserIndex2(); }
    static unsigned queryLayersOf(const btCollisionObject& o) {
        return static_cast<unsigned>(o.getUserIndex3());
    }
    static PhysicsBody* bodyOf(const btCollisionObject& o);
    static ColliderProxy* proxyOf(const btCollisionObject& o);
    /// The collider behind an object and a compound child index (−1 when not a compound child).
    static Collider* colliderAt(const btCollisionObject& o, int childIndex);

  private:
    class PairFilter : public btOverlapFilterCallback {
      public:
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    };

    BulletHeap heap_;  // first: in place before any Bullet object of this world, gone after the last
    const LayerMatrix& matrix_;
    PairFilter filter_;
    btSphereShape placeholder_{0.01f};
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
    std::unique_ptr<btDefaultCollisionConfiguration> sweepConfig_;
    std::unique_ptr<btCollisionDispatcher> sweepDispatcher_;
    std::unique_ptr<btDbvtBroadphase> sweepBroadphase_;
    std::unique_ptr<btCollisionWorld> sweeps_;
    btNodeStack sweepStack_;  // reused by convexSweep, so queries allocate nothing
};

}  // namespace engine
