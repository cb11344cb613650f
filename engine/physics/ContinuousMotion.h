#pragma once
/// Keeps fast bodies from passing through thin solids (internal to the physics module).
///
/// Before a step, a continuous body that would move farther than its thinnest
/// half extent has each of its parts swept, with its real shape, along the
/// step's motion against the solid objects it may touch. When something is in
/// the way, the step's velocity is shortened so the body ends just short of the
/// surface; after the step the withheld velocity is given back, so the next step
/// meets the surface at full speed and reports the contact as usual.

namespace engine {

class BulletWorld;
class PhysicsBody;

class ContinuousMotion {
  public:
    explicit ContinuousMotion(BulletWorld& world) : world_(world) {}

    void clamp(PhysicsBody& body) const;
    void restore(PhysicsBody& body) const;

  private:
    BulletWorld& world_;
};

}  // namespace engine
