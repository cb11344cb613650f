#pragma once
/// The simulation's record of one Joint (internal to the physics module): the
/// Bullet constraint between the bodies it was built for. Owned by PhysicsWorld;
/// lives as long as its component.

#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <memory>

#include "engine/core/BlockPool.h"

namespace engine {

class BulletWorld;
class Joint;
class PhysicsBody;

class JointProxy {
  public:
    JointProxy(Joint& joint, BulletWorld& world);
    ~JointProxy();
    JointProxy(const JointProxy&) = delete;
    JointProxy& operator=(const JointProxy&) = delete;
    /// Made and dropped with each joint component: the memory is reused.
    static void* operator new(std::size_t size) { return BlockPool::take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { BlockPool::give(p, size); }

    Joint* joint() const { return joint_; }
    void forgetComponent() { joint_ = nullptr; }

    bool isBuilt() const { return constraint_ != nullptr; }
    bool uses(const PhysicsBody& body) const { return isBuilt() && (a_ == &body || b_ == &body); }
    /// True when the constraint is missing or was built for other bodies or frames.
    bool outOfDate(PhysicsBody* a, PhysicsBody* b) const;
    /// Builds the constraint between `a` and `b` (nullptr: the world).
    void build(PhysicsBody& a, PhysicsBody* b);
    void teardown();
    /// Puts the built constraint into the simulation when one of its bodies is
    /// dynamic, and takes it out when none is (call after their kinematic state
    /// changed). Between kinematic bodies, or a kinematic body and the world, a
    /// joint moves nothing and never breaks, yet Bullet would look it over once
    /// for every island in every step: 600 enemy bones' worth per arrow in flight.
    void refreshSimulated();
    void applyBreakForce();
    /// True when the last step broke the constraint; `force` is the load that did it.
    bool brokeInLastStep(float& force) const;

    bool needsBuild = true;
    bool broken = false;
    bool warned = false;  // a missing body was reported once
    /// Place in PhysicsWorld's owned records (kept by the world).
    size_t slot = 0;

  private:
    Joint* joint_;
    BulletWorld& world_;
    std::unique_ptr<btTypedConstraint> constraint_;
    btJointFeedback feedback_;
    PhysicsBody* a_ = nullptr;
    PhysicsBody* b_ = nullptr;
    bool inWorld_ = false;  // the constraint is in Bullet's world
    int frameA_ = 0, frameB_ = 0;
};

}  // namespace engine
