#include "engine/physics/ContinuousMotion.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/ColliderProxy.h"
#include "engine/physics/PhysicsBody.h"

namespace engine {

namespace {

constexpr float kAlreadyTouching = 1e-3f;  // metres: closer than this, the contact solver takes over
// How far the body is let into the surface: box contacts are only found once
// shapes overlap, so it must go a little in for the next step to stop it.
constexpr float kSink = 0.01f;

/// The closest solid the moving body may touch, ignoring what it already touches
/// and surfaces it moves away from or along.
class SolidSweep : public btCollisionWorld::ClosestConvexResultCallback {
  public:
    SolidSweep(BulletWorld& world, btCollisionObject& self, const btVector3& motion)
        : ClosestConvexResultCallback(btVector3(0, 0, 0), motion),
          world_(world),
          self_(self),
          motion_(motion) {
        ignoreBelow_ = kAlreadyTouching / motion.length();
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == &self_ || !o->hasContactResponse()) return false;
        return world_.pairAllowed(proxy, self_.getBroadphaseHandle());
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction < ignoreBelow_) return m_closestHitFraction;
        const btVector3 normal =
            normalInWorldSpace ? r.m_hitNormalLocal
                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (normal.dot(motion_) >= 0) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }

  private:
    BulletWorld& world_;
    btCollisionObject& self_;
    btVector3 motion_;
    float ignoreBelow_;
};

void merge(btDbvtVolume& into, const btDbvtVolume& box) { Merge(into, box, into); }

btDbvtVolume shapeBox(const btCollisionShape& shape, const btTransform& pose) {
    btVector3 lo, hi;
    shape.getAabb(pose, lo, hi);
    return btDbvtVolume::FromMM(lo, hi);
}

}  // namespace

bool ContinuousMotion::plan(PhysicsBody& body) {
    body.withheldVelocity.setZero();
    if (!body.sweepsTriggers()) return false;
    const btRigidBody& bt = body.bt();
    const float dt = Time::kFixedStep;
    // Semi-implicit Euler: this step moves by (v + g dt) dt.
    const btVector3 stepVelocity = bt.getLinearVelocity() + bt.getGravity() * dt;
    const btVector3 motion = stepVelocity * dt;
    const float length = motion.length();
    if (length <= body.sweepThreshold() || length < kAlreadyTouching) return false;
    body.sweepSlot = static_cast<int>(planned_.size());
    planned_.push_back({&body, stepVelocity, motion, paths_.size()});
    planPaths(planned_.back());
    return growBounds(planned_.back());
}

void ContinuousMotion::planPaths(const Planned& p) {
    const btTransform& from = p.body->bt().getWorldTransform();
    btTransform to = from;
    to.setOrigin(from.getOrigin() + p.motion);
    const auto& parts = p.body->builtParts();
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!parts[i] || !parts[i]->shape().isConvex()) continue;
        const auto& shape = static_cast<const btConvexShape&>(parts[i]->shape());
        paths_.push_back({i, SweptPath(shape, from * p.body->builtLocal(i), to * p.body->builtLocal(i))});
    }
}

bool ContinuousMotion::growBounds(const Planned& p) const {
    btRigidBody& bt = p.body->bt();
    btBroadphaseProxy* proxy = bt.getBroadphaseHandle();
    if (!proxy) return false;
    const btTransform& from = bt.getWorldTransform();
    btTransform to = from;
    to.setOrigin(from.getOrigin() + p.motion);
    // What the step itself will ask for (its pose now and where its velocity
    // alone would take it, with Bullet's contact margin), so the step finds
    // the bounds already big enough and leaves them.
    btTransform predicted = from;
    predicted.setOrigin(from.getOrigin() + bt.getLinearVelocity() * Time::kFixedStep);
    const btCollisionShape& shape = *bt.getCollisionShape();
    btDbvtVolume box = shapeBox(shape, from);
    merge(box, shapeBox(shape, to));
    merge(box, shapeBox(shape, predicted));
    box.Expand(btVector3(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold));
    // And every part's own path, so the part sweeps can trust the pairs.
    for (size_t k = p.firstPath; k < paths_.size(); ++k) merge(box, paths_[k].path.box);
    btDiscreteDynamicsWorld& dynamics = world_.dynamics();
    dynamics.getBroadphase()->setAabb(proxy, box.Mins(), box.Maxs(), dynamics.getDispatcher());
    return true;
}

void ContinuousMotion::collectCandidates() {
    // Counting sort of the pairs' other sides by planned body: two passes, no allocation once warm.
    first_.assign(planned_.size() + 1, 0);
    const btBroadphasePairArray& pairs =
        world_.dynamics().getBroadphase()->getOverlappingPairCache()->getOverlappingPairArray();
    const auto slotOf = [](const btBroadphaseProxy* proxy) {
        const PhysicsBody* b =
            BulletWorld::bodyOf(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return b ? b->sweepSlot : -1;
    };
    for (int i = 0; i < pairs.size(); ++i) {
        if (const int s = slotOf(pairs[i].m_pProxy0); s >= 0) ++first_[s + 1];
        if (const int s = slotOf(pairs[i].m_pProxy1); s >= 0) ++first_[s + 1];
    }
    for (size_t i = 1; i < first_.size(); ++i) first_[i] += first_[i - 1];
    candidates_.resize(first_.back());
    filled_.assign(first_.begin(), first_.end() - 1);
    for (int i = 0; i < pairs.size(); ++i) {
        if (const int s = slotOf(pairs[i].m_pProxy0); s >= 0) candidates_[filled_[s]++] = pairs[i].m_pProxy1;
        if (const int s = slotOf(pairs[i].m_pProxy1); s >= 0) candidates_[filled_[s]++] = pairs[i].m_pProxy0;
    }
}

void ContinuousMotion::clampPlanned() {
    if (planned_.empty()) return;
    collectCandidates();
    for (const Planned& p : planned_) clamp(p);
    for (const Planned& p : planned_) p.body->sweepSlot = -1;
    planned_.clear();
    paths_.clear();
}

void ContinuousMotion::clamp(const Planned& p) {
    PhysicsBody& body = *p.body;
    btRigidBody& bt = body.bt();
    const size_t slot = static_cast<size_t>(body.sweepSlot);
    SweepCandidates among;
    if (const auto* proxy = static_cast<const btDbvtProxy*>(bt.getBroadphaseHandle()))
        among.bounds = &proxy->leaf->volume;
    among.proxies = candidates_.data() + first_[slot];
    among.count = first_[slot + 1] - first_[slot];
    const size_t endPath = slot + 1 < planned_.size() ? planned_[slot + 1].firstPath : paths_.size();
    float fraction = 1;
    for (size_t k = p.firstPath; k < endPath; ++k) {
        SolidSweep sweep(world_, bt, p.motion);
        const auto& shape = static_cast<const btConvexShape&>(body.builtParts()[paths_[k].part]->shape());
        world_.convexSweep(world_.dynamics(), shape, paths_[k].path, sweep, among);
        if (sweep.hasHit()) fraction = std::min(fraction, sweep.m_closestHitFraction);
    }
    if (fraction >= 1) return;
    const float length = p.motion.length();
    const float reach = std::min(fraction + kSink / length, 1.0f);
    // Velocity that moves the body by reach × motion this step, gravity included.
    const btVector3 shortened = p.stepVelocity * reach - bt.getGravity() * Time::kFixedStep;
    body.withheldVelocity = bt.getLinearVelocity() - shortened;
    bt.setLinearVelocity(shortened);
}

void ContinuousMotion::reserve(size_t bodies, size_t parts) {
    planned_.reserve(bodies);
    first_.reserve(bodies + 1);
    filled_.reserve(bodies);
    paths_.reserve(parts);
}

void ContinuousMotion::restore(PhysicsBody& body) const {
    if (body.withheldVelocity.isZero()) return;
    body.bt().setLinearVelocity(body.bt().getLinearVelocity() + body.withheldVelocity);
    body.withheldVelocity.setZero();
}

}  // namespace engine
