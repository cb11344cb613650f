#pragma once
/// Base of the joints (hinge, character). A joint links the Rigidbody on its own
/// object to `connectedBody`, or to a fixed point in the world when that is
/// empty (or its body is not active). The two bodies of a joint do not collide
/// with each other.
///
/// `anchor` and `axis` are in the joint object's local space; the matching point
/// on the connected body is where the anchor is when the joint is built (at the
/// next physics step after it is added or its settings change).
///
/// A joint breaks when the load on it exceeds `breakForce` (newtons; the
/// simulation compares each constraint impulse of a step with breakForce × step).
/// A broken joint reports onJointBreak to the components on its object and is
/// then destroyed. Destroying or disabling the component removes the link.
///
/// Fields (data and trace): anchor, axis, connectedBody, breakForce,
/// enablePreprocessing.

#include <cstddef>
#include <type_traits>

#include "engine/core/BlockPool.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsTypes.h"

class btRigidBody;
class btTypedConstraint;

namespace engine {

class JointProxy;
class PhysicsWorld;
class Rigidbody;

/// Where a joint sits, in the simulation frame of each body (the world for a
/// missing second body). `axis` and `normal` are unit vectors at right angles.
struct JointFrame {
    Vec3 anchorA{0}, axisA{1, 0, 0}, normalA{0, 1, 0};
    Vec3 anchorB{0}, axisB{1, 0, 0}, normalB{0, 1, 0};
};

class Joint : public Component {
  public:
    ~Joint() override;
    /// Joints come and go in steady play (balls hooking on and breaking loose):
    /// their memory is reused rather than taken from the system heap each time.
    static void* operator new(std::size_t size) { return BlockPool::take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { BlockPool::give(p, size); }
    static void reflect(TypeBuilder<Joint>& t);
    /// Readies memory for `count` joints of type T to be made (each one's
    /// component, life token and simulation record) without the system heap,
    /// for owners that add their joints in play: call when an owner is made,
    /// with the most that all of them may add. Each list is filled up to
    /// `count` free blocks: things of the same sizes share them.
    template <class T>
    static void reserve(std::size_t count) {
        static_assert(std::is_base_of_v<Joint, T>);
        reservePools(sizeof(T), count);
    }

    Vec3 anchor() const { return anchor_; }
    void setAnchor(Vec3 local);
    /// Not normalised by callers; a zero axis is refused.
    Vec3 axis() const { return axis_; }
    void setAxis(Vec3 local);
    /// The linked body, or nullptr for the world.
    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    void setConnectedBody(Rigidbody* body);
    float breakForce() const { return breakForce_; }
    /// Newtons; kUnbreakable (the default) never breaks. Takes effect at once on a built joint.
    void setBreakForce(float newtons);
    /// Kept for data compatibility: the solver treats every joint the same way.
    bool enablePreprocessing() const { return enablePreprocessing_; }
    void setEnablePreprocessing(bool on) { enablePreprocessing_ = on; }

  protected:
    void onEnable() override;
    void onDisable() override;
    /// Derived setters call this when the constraint must be rebuilt.
    void settingsChanged();

  private:
    friend class PhysicsWorld;
    friend class JointProxy;

    static void reservePools(std::size_t jointBytes, std::size_t count);

    /// A new constraint between `a` and `b` (nullptr: the world), owned by the caller.
    virtual btTypedConstraint* createConstraint(btRigidBody& a, btRigidBody* b,
                                                const JointFrame& frame) const = 0;
    /// The secondary axis (local space) that fixes the joint's zero angle.
    virtual Vec3 normalAxis() const { return kUp; }

    Vec3 anchor_{0};
    Vec3 axis_{1, 0, 0};
    Ref<Rigidbody> connectedBody_;
    float breakForce_ = kUnbreakable;
    bool enablePreprocessing_ = true;

    PhysicsWorld* world_ = nullptr;  // the world it joined at its first enable
    bool simulated_ = false;         // between onEnable and onDisable
    JointProxy* proxy_ = nullptr;    // the simulation's record, owned by the world
};

}  // namespace engine
