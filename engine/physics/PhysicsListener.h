#pragma once
/// Contact reports to components.
///
/// A component that wants reports derives from this beside engine::Component:
///
///     class ArrowControl : public engine::Component, public engine::PhysicsListener {
///         void onCollisionEnter(const engine::Collision& c) override;
///     };
///
/// Reports are delivered on the main thread after each physics step, never from
/// inside the physics library, to components that are active and enabled:
///   - collision enter: once when two solid colliders begin to touch, to the
///     components on each collider's object and on its rigid body's object;
///   - trigger enter / exit: once per (trigger, collider) pair when they begin and
///     stop overlapping, to both sides (collider objects and their body objects).
///     A collider that is disabled, deactivated or destroyed while inside a
///     trigger produces an exit in the next step for the side that is still live;
///   - joint break: to the components on the joint's object, before the broken
///     joint is removed.
/// A handler may deactivate, destroy or move objects; reports already collected
/// for objects that are gone by then are skipped.

namespace engine {

class Collider;
class Collision;

class PhysicsListener {
  public:
    virtual ~PhysicsListener() = default;

    virtual void onCollisionEnter(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    /// Gets the load in newtons that broke the joint.
    virtual void onJointBreak(float) {}
};

}  // namespace engine
