/*
 * Sets up two Bullet worlds, one that simulates and one for sweeps, and holds the rules for
 * filtering pairs and sweeping convex shapes. tag writes kind, owner, flags and query layers into
 * an object's user fields; the lookups and the pair filter depend on them, so an object must be
 * tagged before it enters the simulated broadphase. A sweep first reduces its motion to a
 * SweptPath, then convexSweep offers the leaves near that path to Bullet's exact test.
 */
#include "engine/physics/BulletWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btAabbUtil2.h>
#include <LinearMath/btTransformUtil.h>

#include "engine/physics/ColliderProxy.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PhysicsBody.h"

namespace engine {

// Each dispatcher and world takes raw pointers to parts built before it, so the members must be
// declared in an order that creates those parts first and destroys them last.
BulletWorld::BulletWorld(const LayerMatrix& matrix)
    : matrix_(matrix),
      config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      dynamics_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          config_.get())),
      sweepConfig_(std::make_unique<btDefaultCollisionConfiguration>()),
      sweepDispatcher_(std::make_unique<btCollisionDispatcher>(sweepConfig_.get())),
      sweepBroadphase_(std::make_unique<btDbvtBroadphase>()),
      sweeps_(std::make_unique<btCollisionWorld>(sweepDispatcher_.get(), sweepBroadphase_.get(),
                                                 sweepConfig_.get())) {
    dynamics_->setGravity(btVector3(0, -9.81f, 0));
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
}

BulletWorld::~BulletWorld() = default;

// One bit per layer: layer 3 gives group 8. The layer must lie in 0 to 31, or the shift is
// undefined.
int BulletWorld::groupOf(int layer) const { return static_cast<int>(1u << layer); }
int BulletWorld::maskOf(int layer) const { return static_cast<int>(matrix_.mask(layer)); }

void BulletWorld::refreshBoundsBeforeStep(btCollisionObject& o) {
    // The cast holds because the constructor gives dynamics_ a btDbvtBroadphase, whose handles are
    // btDbvtProxy.
    const auto* proxy = static_cast<const btDbvtProxy*>(o.getBroadphaseHandle());
    // Objects in the broadphase's resting set, and moving bodies (whose bounds
    // also cover their previous pose), take the full update.
    if (!proxy || proxy->stage == btDbvtBroadphase::STAGECOUNT || !o.isStaticOrKinematicObject()) {
        dynamics_->updateSingleAabb(&o);
        return;
    }
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    // updateSingleAabb grows the bounds by this same margin, so a leaf that already contains the
    // grown box can stay as it is.
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                              gContactBreakingThreshold);
    if (proxy->leaf->volume.Contain(btDbvtVolume::FromMM(lo - threshold, hi + threshold))) return;
    dynamics_->updateSingleAabb(&o);
}

// The kind tells bodyOf and proxyOf which type to cast the owner pointer to, so the two must
// always match.
void BulletWorld::tag(btCollisionObject& o, ObjectKind kind, void* owner, int flags, unsigned queryLayers) {
    o.setUserPointer(owner);
    o.setUserIndex(static_cast<int>(kind));
    o.setUserIndex2(flags);
    o.setUserIndex3(static_cast<int>(queryLayers));
}

PhysicsBody* BulletWorld::bodyOf(const btCollisionObject& o) {
    return kindOf(o) == ObjectKind::Body ? static_cast<PhysicsBody*>(o.getUserPointer()) : nullptr;
}

ColliderProxy* BulletWorld::proxyOf(const btCollisionObject& o) {
    return kindOf(o) == ObjectKind::Collider ? static_cast<ColliderProxy*>(o.getUserPointer()) : nullptr;
}

// childIndex picks among a body's built colliders and is ignored for a proxy. The result is null
// for an object tagged as neither.
Collider* BulletWorld::colliderAt(const btCollisionObject& o, int childIndex) {
    if (const PhysicsBody* body = bodyOf(o)) return body->builtColliderAt(childIndex);
    if (const ColliderProxy* proxy = proxyOf(o)) return proxy->collider();
    return nullptr;
}

bool BulletWorld::PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    // Both sides must agree: each object's group bit has to be in the other's mask.
    if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0) return false;
    if ((b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0) return false;
    const int fa = flagsOf(*static_cast<const btCollisionObject*>(a->m_clientObject));
    const int fb = flagsOf(*static_cast<const btCollisionObject*>(b->m_clientObject));
    // Something must move for a contact to matter: a simulated body, or a trigger
    // with a body on either side. Static and kinematic scenery never pair up.
    if ((fa | fb) & ObjectFlags::kDynamic) return true;
    // The two flags may sit on the same object, so a trigger with its own body pairs even with
    // scenery that has none.
    return ((fa | fb) & ObjectFlags::kTrigger) && ((fa | fb) & ObjectFlags::kHasBody);
}

// Reduces a sweep to what the leaf tests need: shapeMin and shapeMax bound the shape around its
// own origin through the whole turn, box covers the entire motion, and the remaining values
// describe the origin's line for btRayAabb2.
SweptPath::SweptPath(const btConvexShape& shape, const btTransform& from_, const btTransform& to_)
    : from(from_), to(to_) {
    btTransform turned = btTransform::getIdentity();
    turned.setBasis(from.getBasis());
    if (from.getBasis() == to.getBasis()) {
        // Not turning at all (a fast body's path keeps its basis exactly): no
        // turn to allow for. Bullet would estimate one from rounding, and only
        // widen the box by a hair, far less than the padding of every leaf.
        shape.getAabb(turned, shapeMin, shapeMax);
    } else {
        btVector3 linear, angular;
        // A time step of 1 makes the velocity equal the whole turn, and the same 1 below spans it.
        // The linear part is passed as zero because the line already covers the travel.
        btTransformUtil::calculateVelocity(from, to, 1, linear, angular);
        turned.setRotation(from.getRotation());
        shape.calculateTemporalAabb(turned, btVector3(0, 0, 0), angular, 1, shapeMin, shapeMax);
    }
    btVector3 boxMin = from.getOrigin(), boxMax = from.getOrigin();
    boxMin.setMin(to.getOrigin());
    boxMax.setMax(to.getOrigin());
    // A little wider than the line's reach, so rounding keeps every leaf the ray test takes.
    const btVector3 pad(1e-3f, 1e-3f, 1e-3f);
    // With shape bounds of -0.5 to 0.5 on x and an origin going from 0 to 4, the box runs from
    // -0.501 to 4.501.
    box = btDbvtVolume::FromMM(boxMin + shapeMin - pad, boxMax + shapeMax + pad);
    const btVector3 motion = to.getOrigin() - from.getOrigin();
    // Normalizing a motion of almost no length would divide by nearly zero; a zero direction makes
    // lambdaMax 0 instead.
    const btVector3 dir = motion.fuzzyZero() ? btVector3(0, 0, 0) : motion.normalized();
    for (int i = 0; i < 3; ++i) {
        inverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
        signs[i] = inverse[i] < 0;
    }
    // The direction has unit length, so this is the distance travelled: a motion of (3, 0, 4)
    // gives 5.
    lambdaMax = dir.dot(motion);
}

namespace {

/// Offers `result` the leaves whose bounds, grown by the shape's box, the motion's
/// line meets: the very test of the broadphase's ray walk, leaf by leaf.
class SweptLeaves : public btDbvt::ICollide {
  public:
    SweptLeaves(btCollisionWorld& world, const btConvexShape& shape, const SweptPath& path,
                btCollisionWorld::ConvexResultCallback& result)
        : world_(world), shape_(shape), path_(path), result_(result) {}
    void Process(const btDbvtNode* leaf) override {
        // No later hit can be closer than fraction 0, so the remaining leaves are skipped.
        if (result_.m_closestHitFraction == 0) return;
        // Growing the leaf by the shape's box lets the shape be tested as a point on the line: a
        // leaf from 2 to 3 and a shape from -0.5 to 0.5 give 1.5 to 3.5.
        const btVector3 bounds[2] = {leaf->volume.Mins() - path_.shapeMax,
                                     leaf->volume.Maxs() - path_.shapeMin};
        btScalar tmin = 1;
        if (!btRayAabb2(path_.from.getOrigin(), path_.inverse, path_.signs, bounds, tmin, 0, path_.lambdaMax))
            return;
        auto* o =
            static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(leaf->data)->m_clientObject);
        // The callback's own filter runs before the exact query, which costs far more.
        if (!result_.needsCollision(o->getBroadphaseHandle())) return;
        world_.objectQuerySingle(&shape_, path_.from, path_.to, o, o->getCollisionShape(),
                                 o->getWorldTransform(), result_,
                                 0);  // convexSweepTest's default: no penetration allowed
    }

  private:
    btCollisionWorld& world_;
    const btConvexShape& shape_;
    const SweptPath& path_;
    btCollisionWorld::ConvexResultCallback& result_;
};

/// Notes whether any leaf was offered.
class AnyLeaf : public btDbvt::ICollide {
  public:
    void Process(const btDbvtNode*) override { found = true; }
    bool found = false;
};

}  // namespace

void BulletWorld::convexSweep(btCollisionWorld& world, const btConvexShape& shape, const SweptPath& path,
                              btCollisionWorld::ConvexResultCallback& result, const SweepCandidates& among) {
    SweptLeaves leaves(world, shape, path, result);
    // The list can stand in for the trees only if its bounds contain the whole path box, and the
    // caller must have listed every leaf meeting those bounds; otherwise hits would be missed.
    if (among.bounds && among.bounds->Contain(path.box)) {
        for (size_t i = 0; i < among.count; ++i) {
            const btDbvtNode* leaf = static_cast<const btDbvtProxy*>(among.proxies[i])->leaf;
            if (Intersect(leaf->volume, path.box)) leaves.Process(leaf);
        }
        return;
    }
    auto& broadphase = static_cast<btDbvtBroadphase&>(*world.getBroadphase());
    // The broadphase keeps moving and resting objects in separate trees, so both are searched.
    // sweepStack_ is in use during the walk, so a result callback must not start another sweep
    // through this object.
    for (btDbvt& tree : broadphase.m_sets) {
        tree.collideTVNoStackAlloc(tree.m_root, path.box, sweepStack_, leaves);
    }
}

// Compares bounds only and ignores layers and exact shapes, so true means that something may be
// there, not that it touches.
bool BulletWorld::anyLeafMeets(btCollisionWorld& world, const btDbvtVolume& box) {
    AnyLeaf any;
    auto& broadphase = static_cast<btDbvtBroadphase&>(*world.getBroadphase());
    for (btDbvt& tree : broadphase.m_sets) {
        if (!any.found) tree.collideTVNoStackAlloc(tree.m_root, box, sweepStack_, any);
    }
    return any.found;
}

}  // namespace engine
