#pragma once
/// A ball-and-socket joint with limits, for ragdoll limbs: twist about `axis`,
/// swing about `swingAxis` and about the axis at right angles to both.
/// Fields (data and trace): swingAxis, twistLimit, swing1Limit, swing2Limit
/// (degrees, each a symmetric limit either side of the built pose).

#include "engine/physics/Joint.h"

namespace engine {

class CharacterJoint : public Joint {
  public:
    static void reflect(TypeBuilder<CharacterJoint>& t);

    Vec3 swingAxis() const { return swingAxis_; }
    void setSwingAxis(Vec3 local);
    float twistLimit() const { return twistLimit_; }
    float swing1Limit() const { return swing1Limit_; }
    float swing2Limit() const { return swing2Limit_; }
    /// Degrees, clamped to [0, 180].
    void setLimits(float twist, float swing1, float swing2);

  private:
    btTypedConstraint* createConstraint(btRigidBody& a, btRigidBody* b,
                                        const JointFrame& frame) const override;
    Vec3 normalAxis() const override { return swingAxis_; }

    Vec3 swingAxis_{0, 1, 0};
    float twistLimit_ = 45;
    float swing1Limit_ = 40;
    float swing2Limit_ = 40;
};

}  // namespace engine
