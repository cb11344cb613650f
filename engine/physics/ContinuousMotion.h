#pragma once
/// Keeps fast bodies from passing through thin solids (internal to the physics module).
///
/// Before a step, a continuous body that would move farther than its thinnest
/// half extent has each of its parts swept, with its real shape, along the
/// step's motion against the solid objects it may touch. When something is in
/// the way, the step's velocity is shortened so the body ends just short of the
/// surface; after the step the withheld velocity is given back, so the next step
/// meets the surface at full speed and reports the contact as usual.
///
/// Call order in each step: plan() for each body once its requests are
/// applied, clampPlanned() once every body is planned, then the Bullet step,
/// then restore() for each body.
///
/// Planning grows the body's broadphase bounds over its whole path, which the
/// step would do anyway; Bullet then pairs it with everything those bounds
/// meet, and the sweeps test only those pairs instead of searching the trees
/// once per body (hundreds of arrows fly close together, and arrows never hit
/// arrows).

#include <btBulletDynamicsCommon.h>

#include <vector>

#include "engine/physics/BulletWorld.h"

namespace engine {

class PhysicsBody;

class ContinuousMotion {
  public:
    explicit ContinuousMotion(BulletWorld& world) : world_(world) {}

    /// Notes the body's motion for this step when it is fast enough to need a
    /// sweep, and then grows its broadphase bounds over the path; returns
    /// whether it did.
    bool plan(PhysicsBody& body);
    /// Sweeps every planned body and shortens the velocities of those that would hit a solid.
    void clampPlanned();
    void restore(PhysicsBody& body) const;
    /// Makes room for up to `bodies` planned bodies with `parts` parts in all,
    /// so a burst of fast bodies does not grow the lists in play.
    void reserve(size_t bodies, size_t parts);

  private:
    struct Planned {
        PhysicsBody* body;
        btVector3 stepVelocity;  // what this step moves by, over the step's length
        btVector3 motion;
        size_t firstPath;  // its parts' paths are paths_[firstPath] on, up to the next body's
    };
    struct PartPath {
        size_t part;  // index among the body's built parts
        SweptPath path;
    };
    void planPaths(const Planned& p);
    bool growBounds(const Planned& p) const;
    void collectCandidates();
    void clamp(const Planned& p);

    BulletWorld& world_;
    std::vector<Planned> planned_;
    std::vector<PartPath> paths_;
    // The broadphase pairs of every planned body, grouped by body: those of
    // planned_[i] are candidates_[first_[i]] up to candidates_[first_[i + 1]].
    std::vector<btBroadphaseProxy*> candidates_;
    std::vector<size_t> first_;
    std::vector<size_t> filled_;
};

}  // namespace engine
