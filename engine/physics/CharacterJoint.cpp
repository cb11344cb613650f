/*
 * Builds a Bullet cone-twist constraint from a joint's anchors, axes and limits in degrees. The
 * setters store values and call settingsChanged; createConstraint reads the fields when a
 * constraint is made and turns each side's axes into a frame with coneFrame.
 */
#include "engine/physics/CharacterJoint.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/physics/BulletConvert.h"

namespace engine {

namespace {

/// A frame at `anchor` whose X axis is the twist axis and Y the swing axis (Bullet's convention).
btTransform coneFrame(Vec3 anchor, Vec3 twist, Vec3 swing) {
    // Twist cross swing completes a right-handed frame, so the operand order matters. The result
    // is a pure rotation only if both axes are unit length and at right angles.
    const Vec3 z = glm::cross(twist, swing);
    // The matrix takes its elements row by row, so each axis ends up as a column.
    const btMatrix3x3 basis(twist.x, swing.x, z.x, twist.y, swing.y, z.y, twist.z, swing.z, z.z);
    return btTransform(basis, toBt(anchor));
}

float clampDegrees(float d) { return std::clamp(d, 0.0f, 180.0f); }

}  // namespace

void CharacterJoint::reflect(TypeBuilder<CharacterJoint>& t) {
    t.base<Joint>()
        .field("swingAxis", &CharacterJoint::swingAxis_)
        .field("twistLimit", &CharacterJoint::twistLimit_)
        .field("swing1Limit", &CharacterJoint::swing1Limit_)
        .field("swing2Limit", &CharacterJoint::swing2Limit_);
}
QUIVER_REGISTER_COMPONENT(CharacterJoint)

void CharacterJoint::setSwingAxis(Vec3 local) {
    // Compares the squared length, so an axis shorter than 1e-6 counts as zero.
    if (glm::dot(local, local) < 1e-12f) {
        engine().log().warning("CharacterJoint on " + gameObject().name() +
                               ": a zero swing axis was refused");
        return;
    }
    swingAxis_ = local;
    settingsChanged();
}

void CharacterJoint::setLimits(float twist, float swing1, float swing2) {
    twistLimit_ = clampDegrees(twist);
    swing1Limit_ = clampDegrees(swing1);
    swing2Limit_ = clampDegrees(swing2);
    settingsChanged();
}

// Clamps the limits again because reflected fields do not pass through setLimits.
btTypedConstraint* CharacterJoint::createConstraint(btRigidBody& a, btRigidBody* b,
                                                    const JointFrame& f) const {
    const btTransform frameA = coneFrame(f.anchorA, f.axisA, f.normalA);
    auto* cone = b ? new btConeTwistConstraint(a, *b, frameA, coneFrame(f.anchorB, f.axisB, f.normalB))
                   : new btConeTwistConstraint(a, frameA);
    // Bullet's second swing span turns about the frame's Y axis (our swing axis), the first about Z.
    cone->setLimit(glm::radians(clampDegrees(swing2Limit_)), glm::radians(clampDegrees(swing1Limit_)),
                   glm::radians(clampDegrees(twistLimit_)));
    return cone;
}

}  // namespace engine
