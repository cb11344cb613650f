#include "engine/physics/ContinuousMotion.h"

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

}  // namespace

void ContinuousMotion::clamp(PhysicsBody& body) const {
    body.withheldVelocity.setZero();
    if (!body.sweepsTriggers()) return;
    btRigidBody& bt = body.bt();
    const float dt = Time::kFixedStep;
    // Semi-implicit Euler: this step moves by (v + g dt) dt.
    const btVector3 stepVelocity = bt.getLinearVelocity() + bt.getGravity() * dt;
    const btVector3 motion = stepVelocity * dt;
    const float length = motion.length();
    if (length <= body.sweepThreshold() || length < kAlreadyTouching) return;
    const btTransform& from = bt.getWorldTransform();
    btTransform to = from;
    to.setOrigin(from.getOrigin() + motion);
    float fraction = 1;
    const auto& parts = body.builtParts();
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!parts[i] || !parts[i]->shape().isConvex()) continue;
        SolidSweep sweep(world_, bt, motion);
        const auto& shape = static_cast<const btConvexShape&>(parts[i]->shape());
        world_.convexSweep(world_.dynamics(), shape, from * body.builtLocal(i), to * body.builtLocal(i),
                           sweep);
        if (sweep.hasHit()) fraction = std::min(fraction, sweep.m_closestHitFraction);
    }
    if (fraction >= 1) return;
    const float reach = std::min(fraction + kSink / length, 1.0f);
    // Velocity that moves the body by reach × motion this step, gravity included.
    const btVector3 shortened = stepVelocity * reach - bt.getGravity() * dt;
    body.withheldVelocity = bt.getLinearVelocity() - shortened;
    bt.setLinearVelocity(shortened);
}

void ContinuousMotion::restore(PhysicsBody& body) const {
    if (body.withheldVelocity.isZero()) return;
    body.bt().setLinearVelocity(body.bt().getLinearVelocity() + body.withheldVelocity);
    body.withheldVelocity.setZero();
}

}  // namespace engine
