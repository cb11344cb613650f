#pragma once
/// A simulated body. Its colliders are the enabled colliders on its object and
/// on descendants that have no nearer Rigidbody; together they form one body.
///
/// The body's pose is the object's transform: each physics step reads the
/// transform when code moved it (a teleport), and writes the simulated pose back
/// after the step. Requests (forces, velocity changes, moves) raised between two
/// steps are applied at the start of the next one, in the order: velocity sets,
/// moves, forces. One step lasts Time::kFixedStep (0.02 s).
///
/// A kinematic body is not moved by forces or gravity; it follows its transform,
/// or moves by `movePosition` / `moveRotation` with the velocity that reaches the
/// target in one step, and pushes dynamic bodies as it goes.
///
/// Fields (data and trace): mass, useGravity, drag, angularDrag, isKinematic,
/// continuous, freezeRotation, friction, velocity, angularVelocity.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsBody;
class PhysicsWorld;

class Rigidbody : public Component {
  public:
    Rigidbody() = default;
    ~Rigidbody() override;
    static void reflect(TypeBuilder<Rigidbody>& t);

    /// Kilograms; values below 1e-4 are raised to it.
    float mass() const { return mass_; }
    void setMass(float kg);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    /// Linear drag: each step the velocity is divided by (1 + drag × step).
    float drag() const { return drag_; }
    void setDrag(float drag);
    /// Angular drag, applied to the angular velocity the same way.
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);

    /// Surface friction of the body's colliders. A contact's friction is the
    /// product of both sides' (colliders without a body count 0.5), so a body of
    /// friction 0 slides on anything.
    float friction() const { return friction_; }
    void setFriction(float friction);

    bool isKinematic() const { return isKinematic_; }
    /// Switching to kinematic stops the body; switching back keeps it where it is,
    /// at rest (this is how animated bodies go limp).
    void setKinematic(bool on);

    /// Continuous collision detection for fast, thin bodies (arrows): each step
    /// that moves the body farther than its thinnest half extent, its colliders
    /// are swept along the path, so it stops at thin walls instead of passing
    /// through (it ends that step 1 cm into the surface and reports the contact
    /// in the next), and every trigger it crosses reports enter and exit.
    bool continuous() const { return continuous_; }
    void setContinuous(bool on);

    /// Locks the body's rotation against contacts and torques (moveRotation still turns it).
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool on);

    /// World velocity in metres per second, as of the last step (or as last set).
    Vec3 velocity() const { return velocity_; }
    /// Replaces the velocity from the next step on (ignored while kinematic).
    void setVelocity(Vec3 v);
    /// World angular velocity in radians per second.
    Vec3 angularVelocity() const { return angularVelocity_; }
    void setAngularVelocity(Vec3 w);

    /// The body's pose as the next step will start from (its object's placement).
    Vec3 position() const;
    Quat rotation() const;

    /// Adds a force at the centre of mass for the next step (see ForceMode).
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    /// A push away from `centre`. A body whose centre of mass lies farther than
    /// `radius` gets nothing; otherwise the push is `force` × (1 − d / radius),
    /// d being that distance (full force at the centre, fading linearly to 0 at
    /// the radius; a radius of 0 or less means no falloff). The direction is from
    /// `centre` lowered by `upwardsModifier` to the body's centre of mass (a
    /// positive modifier lifts bodies more); straight up when they coincide.
    void addExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    /// Moves the body to `position` in the next step. A kinematic body gets the
    /// velocity that reaches it (pushing what is in the way); a dynamic body is
    /// placed there and keeps its velocity.
    void movePosition(Vec3 position);
    /// Turns the body to `rotation` in the next step, like movePosition.
    void moveRotation(Quat rotation);

    /// True when the simulation has put the body to rest; any request wakes it.
    bool isSleeping() const;
    void wakeUp();

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend class PhysicsWorld;
    friend class PhysicsBody;

    void requestRefresh();

    // Data and trace fields.
    float mass_ = 1;
    bool useGravity_ = true;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool isKinematic_ = false;
    bool continuous_ = false;
    bool freezeRotation_ = false;
    float friction_ = 0.5f;
    Vec3 velocity_{0};
    Vec3 angularVelocity_{0};

    // Requests for the next step.
    bool velocitySet_ = true;  // the first build takes the data values
    bool angularVelocitySet_ = true;
    bool wakeRequested_ = false;
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vec3 movePosition_{0};
    Quat moveRotation_ = kIdentity;
    Vec3 pendingForce_{0};           // newtons over the step
    Vec3 pendingVelocityChange_{0};  // metres per second
    bool requestsPending_ = true;    // any of the above since the last step: most bodies have none

    PhysicsWorld* world_ = nullptr;  // the world it joined at its first enable
    bool simulated_ = false;         // between onEnable and onDisable
    PhysicsBody* body_ = nullptr;    // the simulation's record, owned by the world
    bool jointed_ = false;           // some joint has looked for it: its changes concern the joints
};

}  // namespace engine
