/*
 * Builds Bullet's hinge constraint from a JointFrame, turning each side's anchor, axis and normal
 * into a transform.
 */
#include "engine/physics/HingeJoint.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletConvert.h"

namespace engine {

namespace {

/// A frame at `anchor` whose Z axis is the hinge axis (Bullet's convention).
btTransform hingeFrame(Vec3 anchor, Vec3 axis, Vec3 normal) {
    // The basis columns are normal, y and axis. Axis (1, 0, 0) with normal (0, 1, 0) gives y = (0,
    // 0, 1), keeping the basis right-handed.
    const Vec3 y = glm::cross(axis, normal);
    const btMatrix3x3 basis(normal.x, y.x, axis.x, normal.y, y.y, axis.y, normal.z, y.z, axis.z);
    return btTransform(basis, toBt(anchor));
}

}  // namespace

void HingeJoint::reflect(TypeBuilder<HingeJoint>& t) { t.base<Joint>(); }
QUIVER_REGISTER_COMPONENT(HingeJoint)

btTypedConstraint* HingeJoint::createConstraint(btRigidBody& a, btRigidBody* b, const JointFrame& f) const {
    const btTransform frameA = hingeFrame(f.anchorA, f.axisA, f.normalA);
    // With no second body, the hinge holds to the world.
    if (!b) return new btHingeConstraint(a, frameA);
    return new btHingeConstraint(a, *b, frameA, hingeFrame(f.anchorB, f.axisB, f.normalB));
}

}  // namespace engine
