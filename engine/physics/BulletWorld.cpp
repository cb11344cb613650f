#include "engine/physics/BulletWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include "engine/physics/ColliderProxy.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PhysicsBody.h"

namespace engine {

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

int BulletWorld::groupOf(int layer) const { return static_cast<int>(1u << layer); }
int BulletWorld::maskOf(int layer) const { return static_cast<int>(matrix_.mask(layer)); }

void BulletWorld::refreshBoundsBeforeStep(btCollisionObject& o) {
    const auto* proxy = static_cast<const btDbvtProxy*>(o.getBroadphaseHandle());
    // Objects in the broadphase's resting set, and moving bodies (whose bounds
    // also cover their previous pose), take the full update.
    if (!proxy || proxy->stage == btDbvtBroadphase::STAGECOUNT || !o.isStaticOrKinematicObject()) {
        dynamics_->updateSingleAabb(&o);
        return;
    }
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                              gContactBreakingThreshold);
    if (proxy->leaf->volume.Contain(btDbvtVolume::FromMM(lo - threshold, hi + threshold))) return;
    dynamics_->updateSingleAabb(&o);
}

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

Collider* BulletWorld::colliderAt(const btCollisionObject& o, int childIndex) {
    if (const PhysicsBody* body = bodyOf(o)) return body->builtColliderAt(childIndex);
    if (const ColliderProxy* proxy = proxyOf(o)) return proxy->collider();
    return nullptr;
}

bool BulletWorld::PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0) return false;
    if ((b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0) return false;
    const int fa = flagsOf(*static_cast<const btCollisionObject*>(a->m_clientObject));
    const int fb = flagsOf(*static_cast<const btCollisionObject*>(b->m_clientObject));
    // Something must move for a contact to matter: a simulated body, or a trigger
    // with a body on either side. Static and kinematic scenery never pair up.
    if ((fa | fb) & ObjectFlags::kDynamic) return true;
    return ((fa | fb) & ObjectFlags::kTrigger) && ((fa | fb) & ObjectFlags::kHasBody);
}

}  // namespace engine
