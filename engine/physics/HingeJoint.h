#pragma once
/// A hinge: the bodies keep the anchor together and turn freely about `axis`.

#include "engine/physics/Joint.h"

namespace engine {

class HingeJoint : public Joint {
  public:
    static void reflect(TypeBuilder<HingeJoint>& t);

  private:
    btTypedConstraint* createConstraint(btRigidBody& a, btRigidBody* b,
                                        const JointFrame& frame) const override;
};

}  // namespace engine
