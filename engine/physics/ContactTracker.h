#pragma once
/// Turns each step's contacts into reports (internal to the physics module).
///
/// After a step it gathers every touching (collider, collider) pair from the
/// dynamics world's manifolds and from trigger sweeps of fast bodies, compares
/// the sorted pairs with the previous step's, and queues collision enter,
/// trigger enter and trigger exit reports; then delivers them, with joint
/// breaks, to the listeners. Everything is kept in vectors that are reused
/// from step to step.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class BulletWorld;
class Collider;
class Joint;
class LayerMatrix;
class PhysicsBody;
class PhysicsListener;

class ContactTracker {
  public:
    ContactTracker(BulletWorld& world, const LayerMatrix& matrix);

    /// Gathers this step's touching pairs (call after the step); `bodies` are
    /// those in the world, whose fast ones are swept against the triggers.
    void collect(const std::vector<PhysicsBody*>& bodies);
    /// Queues enter and exit reports against the previous step's pairs.
    void diff();
    void addJointBreak(Joint& joint, float force);
    /// Delivers and clears the queued reports.
    void deliver();
    /// Forgets every pair without reporting (the scene is going away).
    void clear();

  private:
    struct Contact {
        std::uint64_t key;
        Collider* a;  // the lower instance id of the pair
        Collider* b;
        btVector3 onA, onB, normalOnB;  // normal points from b towards a
        float distance;
        bool trigger;
        Vec3 velocityA, velocityB;
    };
    struct Touch {
        std::uint64_t key;
        Ref<Collider> a, b;
        bool trigger;
        std::uint32_t first, count;  // range of raw contacts
    };
    enum class Kind { CollisionEnter, TriggerEnter, TriggerExit, JointBreak };
    struct Report {
        Kind kind;
        Ref<Collider> self, other;
        bool selfIsA;
        std::uint32_t first, count;
        Ref<Joint> joint;
        float force;
    };

    void collectManifolds();
    void sweepTriggers(PhysicsBody& body);
    void addContact(Collider& a, Collider& b, const btManifoldPoint* point, bool swapped, bool trigger,
                    Vec3 velocityA, Vec3 velocityB);
    void group();
    void queuePair(Kind kind, const Touch& t);
    void deliverCollision(const Report& r);
    template <class Fn>
    static void deliverTo(Collider& self, Fn fn);

    BulletWorld& world_;
    const LayerMatrix& matrix_;
    std::vector<Contact> raw_;
    std::vector<Touch> current_, previous_;
    std::vector<Report> reports_;
    std::vector<ContactPoint> points_;
};

}  // namespace engine
