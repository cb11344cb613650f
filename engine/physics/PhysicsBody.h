#pragma once
/// The simulation's record of one Rigidbody (internal to the physics module):
/// its btRigidBody and the shape made from its solid colliders (its parts).
///
/// The simulation frame of the body is the object's pose times `offset()`: for a
/// body with a single part it is that part's centre (so the body is one convex
/// shape, which continuous detection needs); otherwise the object's own pose
/// with the parts in a compound. Owned by PhysicsWorld; lives as long as its
/// component, leaving the world while the component is disabled.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class BulletWorld;
class Collider;
class ColliderProxy;
class Rigidbody;

class PhysicsBody {
  public:
    PhysicsBody(Rigidbody& rb, BulletWorld& world);
    ~PhysicsBody();
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    Rigidbody* rigidbody() const { return rb_; }
    void forgetComponent() { rb_ = nullptr; }
    btRigidBody& bt() { return *body_; }
    const btRigidBody& bt() const { return *body_; }
    bool inWorld() const { return inWorld_; }
    bool isDynamic() const;

    // ---- parts ----
    void attach(ColliderProxy& part);
    void detach(ColliderProxy& part);
    /// The wanted parts, in the order they were attached.
    const std::vector<ColliderProxy*>& parts() {
        closePartHoles();
        return parts_;
    }
    /// Trigger colliders riding on this body (their role is Trigger and body() is this), by serial.
    const std::vector<ColliderProxy*>& riders() const { return riders_; }
    void addRider(ColliderProxy& trigger);
    void removeRider(ColliderProxy& trigger);
    /// The collider of a built compound child (−1: the single part), or nullptr.
    Collider* builtColliderAt(int childIndex) const;
    /// Built parts with their pose relative to the simulation frame.
    const std::vector<ColliderProxy*>& builtParts() const { return built_; }
    const btTransform& builtLocal(size_t i) const { return builtLocals_[i]; }
    /// Stops using a part's shape at once (it is about to be replaced or destroyed).
    void dropShapeOf(const ColliderProxy& part);
    /// True when a part sits elsewhere on the body than when it was built.
    bool partMoved(const ColliderProxy& part) const;
    /// Drops the parts list's holes, keeping the order.
    void closePartHoles();
    /// The built shape's child index of `part`, or kNotBuilt.
    size_t builtIndexOf(const ColliderProxy& part) const;
    static constexpr size_t kNotBuilt = static_cast<size_t>(-1);
    /// A part's shape was resized in place.
    void partResized();

    /// Rebuilds shape, mass and flags from the component and its parts, places
    /// the body at its transform and enters the world.
    void rebuild();
    bool needsRebuild = true;
    void leaveWorld();
    /// Re-enters the world so a new layer or flag takes effect.
    void refreshFilter();

    // ---- poses ----
    const btTransform& offset() const { return offset_; }
    /// The object's pose as the simulation frame.
    btTransform poseFromTransform() const;
    /// Jumps to the transform (code moved the object); a kinematic body gets no velocity from it.
    void teleportToTransform();
    /// Applies the queued velocity sets, moves and forces; returns whether it
    /// moved the body, whose broadphase bounds then need refreshBounds() before
    /// anything is swept or queried against it.
    bool applyRequests();
    /// Brings the broadphase bounds up to the pose (see BulletWorld::refreshBoundsBeforeStep).
    void refreshBounds();
    void recordPreStep();
    /// Writes the simulated pose to the transform when it changed; returns whether it wrote.
    bool writeBack();
    void readVelocities();
    void markSynced();

    /// Whether this body sweeps its path (solids before the step, triggers after it).
    bool sweepsTriggers() const;
    /// Motion per step above which the path is swept: the body's thinnest half extent.
    float sweepThreshold() const { return sweepThreshold_; }
    /// Velocity held back so this step ends at the first solid on the path; given back after the step.
    btVector3 withheldVelocity{0, 0, 0};
    /// Place among this step's planned sweeps (kept by ContinuousMotion); −1 when not planned.
    int sweepSlot = -1;

    /// The layer contacts of the whole body are filtered by: its first collider's.
    int contactLayer() const;
    std::uint64_t syncedVersion = 0;
    std::uint64_t chainHash = 0;
    int depth = 0;
    /// Creation order within the world: ties in the depth order are broken by it.
    std::uint64_t serial = 0;
    /// Place in PhysicsWorld's owned records (kept by the world).
    size_t slot = 0;
    /// Whether PhysicsWorld lists it among the simulated bodies (kept by the world).
    bool listed = false;
    int layer = 0;  // contactLayer() when it last entered the world
    /// Advances whenever the simulation frame changes or the body leaves the world (joints rebuild).
    int frameVersion = 0;
    btTransform prevPose;  // at the start of the step
    /// Velocity at the start of the step before this one: a contact is found in
    /// the step after the bodies met, so this is the speed they met with.
    Vec3 approachVelocity{0};

  private:
    void rebuildShape(const btTransform& objectPose);
    void clearCompound();
    void releaseShapeUsers();
    void applyMassAndFlags();
    void enterWorld();
    unsigned queryLayers() const;

    Rigidbody* rb_;
    BulletWorld& world_;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    std::vector<ColliderProxy*> parts_;  // wanted membership; null where a part was detached
    size_t partHoles_ = 0;
    std::vector<ColliderProxy*> riders_;
    std::vector<ColliderProxy*> built_;  // membership of the built shape, by child index; null once detached
    std::vector<ColliderProxy*> shapeUsers_;  // whose shapes the built shape holds
    std::vector<btTransform> builtLocals_;
    btTransform offset_ = btTransform::getIdentity();
    btTransform lastWritten_ = btTransform::getIdentity();
    bool inWorld_ = false;
    float sweepThreshold_ = 0;
    bool sweeps_ = false;   // continuous, dynamic and with parts, as last built
    Vec3 stepVelocity_{0};  // at the start of the step
};

}  // namespace engine
