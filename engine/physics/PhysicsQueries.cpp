/*
 * Answers ray, sphere sweep, capsule and sphere overlap questions against the Bullet world and
 * translates the results into engine colliders. Each query builds a callback on the stack that
 * carries a Filter. Bullet, or the broadphase walk used for rays, asks needsCollision about a
 * whole object and then hands each shape result to addSingleResult. There the object and child
 * index are mapped to a Collider, and a rejected one leaves the search as it was. Rays and sweeps
 * keep the nearest accepted collider, while overlaps keep a flag and, if asked, a list.
 */
#include "engine/physics/PhysicsQueries.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"

namespace engine {

namespace {

// Keeps the end point of a query finite: an infinite maxDistance is clamped to 100000 before it
// multiplies the direction, where infinity times a zero component would give NaN.
constexpr float kMaxQueryDistance = 1e5f;

struct Filter {
    unsigned mask;
    QueryTriggers triggers;

    // Coarse test on the whole object. A compound can pass on the layer of one child while another
    // child is still turned down by collider(), so passing here does not make a hit.
    bool object(const btBroadphaseProxy* proxy) const {
        const auto& o = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (BulletWorld::kindOf(o) == ObjectKind::None) return false;
        if (triggers == QueryTriggers::Ignore && (BulletWorld::flagsOf(o) & ObjectFlags::kTrigger))
            return false;
        return (BulletWorld::queryLayersOf(o) & mask) != 0;
    }
    // Final test on the collider itself; null is rejected, as is one that is no longer active. The
    // layer is a bit position: with mask 4 (binary 100), layer 2 gives (4 >> 2) & 1 = 1 and
    // passes, layer 1 gives 0.
    bool collider(const Collider* c) const {
        if (!c || !c->isActiveAndEnabled()) return false;
        if (triggers == QueryTriggers::Ignore && c->isTrigger()) return false;
        return ((mask >> c->gameObject().layer()) & 1u) != 0;
    }
};

// Bullet reports a compound's child index in the triangle field. No shape info means the object
// has a single shape, shown as -1.
int childIndexOf(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

class RayQuery : public btCollisionWorld::ClosestRayResultCallback {
  public:
    RayQuery(const btVector3& from, const btVector3& to, Filter filter)
        : ClosestRayResultCallback(from, to), filter_(filter) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.object(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = BulletWorld::colliderAt(*r.m_collisionObject, childIndexOf(r.m_localShapeInfo));
        // Returning the unchanged fraction keeps the ray at its current length, so a collider
        // behind a rejected one can still be found.
        if (!filter_.collider(c)) return m_closestHitFraction;
        // Results arrive only if they are no farther than the best so far, so the last accepted
        // collider is the nearest and matches the point and normal the base class stores.
        hit = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    Collider* hit = nullptr;

  private:
    Filter filter_;
};

/// Bullet's ray test against a convex shape is an iterative cast that misses
/// long thin boxes at some points along them (a ray dropped onto a 200-unit
/// lane found nothing at some spots and the lane at others). This walk of the
/// broadphase does what btCollisionWorld::rayTest does, object by object, but
/// meets boxes (alone or as compound children) with the exact slab test;
/// every other shape still gets Bullet's own test. A ray that starts inside a
/// box does not hit it, as with Bullet's test.
class ExactBoxRay : public btBroadphaseRayCallback {
  public:
    // Fills the fields the broadphase uses to test the ray against bounds. For a ray from the
    // origin to (0, -10, 0) the direction is (0, -1, 0), the inverse y is -1 with sign 1, and
    // m_lambda_max is 10.
    ExactBoxRay(const btVector3& from, const btVector3& to, RayQuery& query) : query_(query) {
        from_.setIdentity();
        from_.setOrigin(from);
        to_.setIdentity();
        to_.setOrigin(to);
        const btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            // An axis the ray does not move along gets a huge inverse instead of a division by
            // zero.
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        // Nothing can be nearer than fraction 0, so further objects need no test.
        if (query_.m_closestHitFraction == 0) return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!query_.needsCollision(const_cast<btCollisionObject*>(o)->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = o->getCollisionShape();
        // Children are tested one by one so that each box among them gets the slab test, and so
        // that its index can lead back to its own collider.
        if (const auto* compound = dynamic_cast<const btCompoundShape*>(shape)) {
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                testShape(*o, *compound->getChildShape(i),
                          o->getWorldTransform() * compound->getChildTransform(i), i);
            }
        } else {
            testShape(*o, *shape, o->getWorldTransform(), -1);
        }
        return true;
    }

  private:
    /// Reports a hit on a compound's child with that child's index, as Bullet does.
    class ChildResult : public btCollisionWorld::RayResultCallback {
      public:
        ChildResult(RayQuery& query, int child) : query_(query), child_(child) {
            // Starting from the best fraction so far lets Bullet drop hits beyond what earlier
            // objects or children gave.
            m_closestHitFraction = query.m_closestHitFraction;
            m_flags = query.m_flags;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            // This lives only for the duration of the call, so the result must be forwarded at
            // once and its info pointer not kept.
            btCollisionWorld::LocalShapeInfo info{-1, child_};
            if (child_ >= 0) r.m_localShapeInfo = &info;
            query_.addSingleResult(r, normalInWorldSpace);
            // Copied back because the query may have rejected the collider, in which case the
            // fraction has not shrunk.
            m_closestHitFraction = query_.m_closestHitFraction;
            return m_closestHitFraction;
        }

      private:
        RayQuery& query_;
        int child_;
    };

    void testShape(const btCollisionObject& o, const btCollisionShape& shape, const btTransform& pose,
                   int child) {
        if (const auto* box = dynamic_cast<const btBoxShape*>(&shape)) {
            testBox(o, *box, pose, child);
            return;
        }
        ChildResult result(query_, child);
        btCollisionWorld::rayTestSingle(from_, to_, const_cast<btCollisionObject*>(&o), &shape, pose, result);
    }

    void testBox(const btCollisionObject& o, const btBoxShape& box, const btTransform& pose, int child) {
        // In the box's own frame it is axis-aligned and centred on the origin. The transform is
        // rigid, so fractions along the ray stay comparable with those of other objects.
        const btTransform toLocal = pose.inverse();
        const btVector3 from = toLocal * from_.getOrigin(), to = toLocal * to_.getOrigin();
        const btVector3 half = box.getHalfExtentsWithMargin();
        // The outcode is also 0 for a point exactly on a face, so such a start counts as inside.
        if (btOutcode(from, half) == 0) return;  // starts inside
        // Goes in as the farthest fraction allowed and comes out as the entry point. For a ray
        // from y = 10 to y = 0 and a half height of 1, it becomes 9 / 10 = 0.9; with a hit already
        // at 0.5 the box is refused.
        btScalar fraction = query_.m_closestHitFraction;
        btVector3 normal;
        if (!btRayAabb(from, to, -half, half, fraction, normal)) return;
        btCollisionWorld::LocalShapeInfo info{-1, child};
        // btRayAabb gives the normal pointing into the box.
        btCollisionWorld::LocalRayResult r(&o, child >= 0 ? &info : nullptr, pose.getBasis() * -normal,
                                           fraction);
        query_.addSingleResult(r, true);
    }

    RayQuery& query_;
    btTransform from_, to_;
};

class SweepQuery : public btCollisionWorld::ClosestConvexResultCallback {
  public:
    SweepQuery(const btVector3& from, const btVector3& to, Filter filter)
        : ClosestConvexResultCallback(from, to), filter_(filter) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.object(proxy); }
    // Works as in RayQuery, but Bullet's own sweep supplies the results and the child indices.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        Collider* c = BulletWorld::colliderAt(*r.m_hitCollisionObject, childIndexOf(r.m_localShapeInfo));
        if (!filter_.collider(c)) return m_closestHitFraction;
        hit = c;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    Collider* hit = nullptr;

  private:
    Filter filter_;
};

class OverlapQuery : public btCollisionWorld::ContactResultCallback {
  public:
    OverlapQuery(const btCollisionObject& self, Filter filter, std::vector<Collider*>* out)
        : self_(self), filter_(filter), out_(out) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.object(proxy); }
    // Called per contact point, so one collider may be added to the list several times;
    // overlapSphere removes the repeats.
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // The probe can be on either side of the pair, and the child index must be taken from the
        // same side as the other object.
        const bool selfFirst = w0->getCollisionObject() == &self_;
        const btCollisionObject& other = *(selfFirst ? w1 : w0)->getCollisionObject();
        Collider* c = BulletWorld::colliderAt(other, selfFirst ? index1 : index0);
        if (!filter_.collider(c)) return 0;
        found = true;
        if (out_) out_->push_back(c);
        return 0;
    }
    bool found = false;

  private:
    const btCollisionObject& self_;
    Filter filter_;
    // Not owned; null when only a yes or no is wanted.
    std::vector<Collider*>* out_;
};

// A direction too short to normalise becomes kForward, which avoids dividing by nearly zero.
Vec3 directionOf(Vec3 d) {
    const float len = glm::length(d);
    return len > 1e-9f ? d / len : kForward;
}

RaycastHit makeHit(Collider& c, const btVector3& point, const btVector3& normal, float distance) {
    return {toVec3(point), glm::normalize(toVec3(normal)), distance, &c, c.attachedRigidbody()};
}

}  // namespace

std::optional<RaycastHit> PhysicsQueries::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                  unsigned mask, QueryTriggers triggers) const {
    const Vec3 dir = directionOf(direction);
    const float reach = std::clamp(maxDistance, 0.0f, kMaxQueryDistance);
    const btVector3 from = toBt(origin), to = toBt(origin + dir * reach);
    RayQuery q(from, to, {mask, triggers});
    ExactBoxRay walk(from, to, q);
    // Goes to the broadphase directly so that the walk, not Bullet's rayTest, decides how each
    // shape is tested. Hits land in q through the walk's reference.
    world_.dynamics().getBroadphase()->rayTest(from, to, walk);
    if (!q.hasHit() || !q.hit) return std::nullopt;
    // The direction has unit length, so fraction times reach is a distance: 0.9 of a 10 unit ray
    // is 9.
    return makeHit(*q.hit, q.m_hitPointWorld, q.m_hitNormalWorld, q.m_closestHitFraction * reach);
}

std::optional<RaycastHit> PhysicsQueries::sphereCast(Vec3 origin, float radius, Vec3 direction,
                                                     float maxDistance, unsigned mask,
                                                     QueryTriggers triggers) const {
    const Vec3 dir = directionOf(direction);
    const float reach = std::clamp(maxDistance, 0.0f, kMaxQueryDistance);
    const btVector3 from = toBt(origin), to = toBt(origin + dir * reach);
    // The floor keeps a zero or negative radius usable as a tiny sphere.
    btSphereShape sphere(std::max(radius, 1e-4f));
    SweepQuery q(from, to, {mask, triggers});
    const btTransform start(btQuaternion::getIdentity(), from), end(btQuaternion::getIdentity(), to);
    world_.dynamics().convexSweepTest(&sphere, start, end, q);
    if (!q.hasHit() || !q.hit) return std::nullopt;
    // This is how far the sphere's centre travels, not the distance to the contact point: a sphere
    // of radius 0.5 swept straight at a wall 5 away stops at about 4.5.
    return makeHit(*q.hit, q.m_hitPointWorld, q.m_hitNormalWorld, q.m_closestHitFraction * reach);
}

bool PhysicsQueries::checkCapsule(Vec3 start, Vec3 end, float radius, unsigned mask,
                                  QueryTriggers triggers) const {
    const Vec3 along = end - start;
    const float length = glm::length(along);
    const float r = std::max(radius, 1e-4f);
    // The height is the distance between the cap centres, so start and end are sphere centres.
    // From (0, 0, 0) to (0, 2, 0) with radius 0.5 the capsule is 3 long overall and centred at (0,
    // 1, 0).
    btCapsuleShape capsule(r, length);
    btSphereShape sphere(r);
    // Never added to the world; it only points at the shapes above, which must outlive the test.
    btCollisionObject probe;
    // Coinciding ends leave no axis to turn towards, and along / length would be invalid, so a
    // plain sphere stands in.
    probe.setCollisionShape(length > 1e-6f ? static_cast<btCollisionShape*>(&capsule) : &sphere);
    // The capsule's axis is its local Y.
    const Quat turn = length > 1e-6f ? glm::rotation(kUp, along / length) : kIdentity;
    probe.setWorldTransform(toBt((start + end) * 0.5f, turn));
    OverlapQuery q(probe, {mask, triggers}, nullptr);
    world_.dynamics().contactTest(&probe, q);
    return q.found;
}

size_t PhysicsQueries::overlapSphere(Vec3 centre, float radius, std::vector<Collider*>& out, unsigned mask,
                                     QueryTriggers triggers) const {
    out.clear();
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centre)));
    OverlapQuery q(probe, {mask, triggers}, &out);
    world_.dynamics().contactTest(&probe, q);
    // Sorting puts repeats of a collider side by side, which std::unique needs, and makes the
    // order independent of how Bullet visited the objects.
    std::sort(out.begin(), out.end(),
              [](const Collider* a, const Collider* b) { return a->instanceId() < b->instanceId(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out.size();
}

}  // namespace engine
