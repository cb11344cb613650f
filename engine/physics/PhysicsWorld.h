#pragma once
/// The physics service: the simulated world, reached with
/// `engine.service<PhysicsWorld>()`.
///
/// Each `physicsStep()` (one per fixed step, after every component's
/// onPhysicsStep) does, in order:
///   1. applies structure changes (components enabled, disabled, destroyed,
///      re-parented, resized) and reads transforms that code moved;
///   2. applies the bodies' queued requests (velocity sets, moves, forces);
///   3. advances the simulation by exactly Time::kFixedStep, with gravity
///      (0, −9.81, 0) and no sub-steps;
///   4. writes the new poses back to the transforms;
///   5. delivers contact, trigger and joint-break reports (see PhysicsListener).
///
/// A step costs in proportion to the enabled bodies and colliders: disabled
/// ones (pooled objects put away) cost only their memory, and enabling or
/// disabling one costs in proportion to its own colliders. Steady play, pooled
/// objects coming and going included, allocates nothing (see BulletHeap).
///
/// Queries see the world as of the last step plus structure changes made
/// since; a transform moved by code since the last step is seen at its old
/// place until the next step. They report only active, enabled colliders and
/// take a layer mask (bits of layer indices, see Layers::mask) and a trigger
/// choice. Collider pointers in the answers are valid for the rest of the frame.
///
/// The layer matrix comes from `assets/physics.json` (see LayerMatrix); the
/// game's file keeps arrows from hitting arrows.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Service.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class BulletWorld;
class Collider;
class ColliderProxy;
class ContactTracker;
class ContinuousMotion;
class Engine;
class Joint;
class JointProxy;
class PhysicsBody;
class Rigidbody;

class PhysicsWorld : public Service {
  public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    int order() const override { return -100; }
    void physicsStep() override;
    void sceneUnloading() override;

    Engine& engine() const { return engine_; }
    Vec3 gravity() const;
    void setGravity(Vec3 g);

    const LayerMatrix& layerMatrix() const { return matrix_; }
    /// Changes one pair of the matrix; existing contacts are re-filtered at the next step.
    void setLayerCollision(int a, int b, bool collide);

    // ---- queries ----
    /// Closest hit along the ray within `maxDistance`; `direction` need not be normalised.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                      unsigned layerMask = kAllLayers,
                                      QueryTriggers triggers = QueryTriggers::Collide);
    /// Closest hit of a sphere moved along the ray; colliders that already
    /// overlap the sphere at `origin` are not reported.
    std::optional<RaycastHit> sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                         unsigned layerMask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::Collide);
    /// True when a capsule from `start` to `end` (sphere centres) of `radius` overlaps any collider.
    bool checkCapsule(Vec3 start, Vec3 end, float radius, unsigned layerMask = kAllLayers,
                      QueryTriggers triggers = QueryTriggers::Collide);
    /// Every collider overlapping the sphere, each once, by ascending instance id.
    /// `out` is cleared first (its storage is reused); returns the count.
    size_t overlapSphere(Vec3 centre, float radius, std::vector<Collider*>& out,
                         unsigned layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);

    /// Physics steps taken since the service was created.
    std::int64_t stepCount() const { return stepCount_; }
    /// Seconds spent so far delivering reports (contacts, triggers, joint
    /// breaks): finding the handlers and running them. Lets profiling tell the
    /// simulation from what the game does with its reports.
    double reportHandlerSeconds() const { return reportHandlerSeconds_; }

    // ---- called by the physics components ----
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void forgetBody(Rigidbody& rb);
    void bodySettingsChanged(Rigidbody& rb);
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void forgetCollider(Collider& c);
    void colliderChanged(Collider& c);
    void addJoint(Joint& j);
    void removeJoint(Joint& j);
    void forgetJoint(Joint& j);
    void jointChanged(Joint& j);

  private:
    /// The nearest enabled Rigidbody at or above the collider: a lookup per
    /// ancestor, not a scan of its components (an object may carry thousands
    /// of colliders, each resolved in turn).
    Rigidbody* owningBody(const Collider& c) const;
    void noteBodyEnabled(Rigidbody& rb);
    void noteBodyDisabled(const Rigidbody& rb);
    void loadLayerMatrix();
    void detectChanges();
    void flush();
    void resolveCollider(Collider& c);
    /// Reads what code did to a body's transform and layer since the last step
    /// (`relayered`: some object changed its layer; otherwise no filter can be out of date).
    void syncMovedBody(PhysicsBody& b, bool relayered);
    /// The same for the colliders standing alone or riding a body (parts move with theirs).
    void syncMovedColliders(bool relayered);
    void writeBack();
    void buildJoints();
    void collectJointBreaks();
    void listBody(PhysicsBody& b);
    void unlistBody(PhysicsBody& b);
    void listCollider(ColliderProxy& p);
    void unlistCollider(ColliderProxy& p);

    Engine& engine_;
    LayerMatrix matrix_;
    std::unique_ptr<BulletWorld> bullet_;
    std::unique_ptr<ContactTracker> contacts_;
    std::unique_ptr<ContinuousMotion> motion_;

    // Records of every component ever enabled, in no particular order (a dead
    // component's record is swapped out). A step only visits the lists below.
    std::vector<std::unique_ptr<PhysicsBody>> bodies_;
    std::vector<std::unique_ptr<ColliderProxy>> colliders_;
    std::vector<std::unique_ptr<JointProxy>> joints_;  // one per Joint ever enabled
    // Enabled Rigidbodies, parents first (by depth, then serial): write-back needs
    // a parent's final pose before its children's.
    std::vector<PhysicsBody*> simulatedBodies_;
    std::vector<ColliderProxy*> simulatedColliders_;  // enabled Colliders, by serial
    std::vector<Collider*> pendingColliders_;         // membership to settle at the next flush
    // Enabled Rigidbodies by their object, sorted by object address; kept in a
    // vector so pooled bodies coming and going allocate nothing.
    std::vector<std::pair<const GameObject*, Rigidbody*>> bodyOfObject_;
    std::vector<Collider*> scratchColliders_;
    std::vector<PhysicsBody*> scratchBodies_;
    std::uint64_t nextSerial_ = 0;
    bool structureDirty_ = false;
    bool filtersDirty_ = false;
    /// A joint, or a body some joint uses, changed since the joints were last looked at.
    bool jointsDirty_ = false;
    std::int64_t stepCount_ = 0;
    // Transform's change counters when the last step looked for changes.
    std::uint64_t seenHierarchyChanges_ = ~0ull;
    std::uint64_t seenScaleChanges_ = ~0ull;
    std::uint64_t seenLayerChanges_ = ~0ull;  // GameObject's, when the last step synced filters
    double reportHandlerSeconds_ = 0;
};

}  // namespace engine
