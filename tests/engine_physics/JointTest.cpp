// Joints: hinges and character joints hold, break under load above their break force, and go when destroyed.

#include "PhysicsFixture.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/HingeJoint.h"

namespace physics_test {
namespace {

// Builds on the physics fixture with one standard load. Tests call hang() first and change the
// returned hinge as they need, and log() then finds the recorder through the name "Weight". It
// dereferences what it finds, so it may be called only once a "Weight" with a recorder exists.
class JointTest : public PhysicsTest {
  protected:
    /// A 1 kg ball hanging 1 unit below a hinge to the world (its weight is 9.81 N).
    engine::HingeJoint& hang(float breakForce) {
        engine::Rigidbody& rb = ball("Weight", Vec3(0, 4, 0));
        rb.gameObject().addComponent<Recorder>();
        auto& hinge = rb.gameObject().addComponent<engine::HingeJoint>();
        // The anchor is relative to the ball, so with the ball at y = 4 the hinge point is (0, 5,
        // 0) in the world. Tests that connect a "Rope" body place it at that same point.
        hinge.setAnchor(Vec3(0, 1, 0));
        hinge.setEnablePreprocessing(false);
        hinge.setBreakForce(breakForce);
        return hinge;
    }
    Recorder& log() { return *world.find("Weight")->getComponent<Recorder>(); }
};

TEST_F(JointTest, HingeBelowItsBreakForceHoldsTheLoad) {
    // The Ref turns false once the hinge is destroyed, so it can be tested after the hinge may
    // have gone. A limit of 30 N is about three times the weight, which leaves the joint whole.
    engine::Ref<engine::HingeJoint> hinge = &hang(30);
    seconds(2);
    EXPECT_TRUE(hinge);
    EXPECT_TRUE(log().breaks.empty());
    EXPECT_NEAR(world.find("Weight")->transform().position().y, 4, 0.02f);
}

TEST_F(JointTest, HingeAboveItsBreakForceBreaksOnceReportsAndIsRemoved) {
    engine::Ref<engine::HingeJoint> hinge = &hang(5);
    // The weight of 9.81 N is above the limit of 5 N, so the joint gives way and the ball falls
    // freely for nearly the whole second, far below y = 3.
    seconds(1);
    ASSERT_EQ(log().breaks.size(), 1u);
    EXPECT_GE(log().breaks[0], 5.0f);
    EXPECT_FALSE(hinge);  // destroyed after the report
    EXPECT_LT(world.find("Weight")->transform().position().y, 3);
}

TEST_F(JointTest, LoweringTheBreakForceAtRunTimeBreaksInTheNextStep) {
    engine::HingeJoint& hinge = hang(engine::kUnbreakable);
    seconds(0.5f);
    EXPECT_TRUE(log().breaks.empty());
    // The hinge already carries the full weight, so the new limit is exceeded at once and a single
    // step must be enough to break it.
    hinge.setBreakForce(0.01f);
    steps(1);
    EXPECT_EQ(log().breaks.size(), 1u);
}

TEST_F(JointTest, HingeToAConnectedBodyCarriesItAndDestroyingTheJointLetsGo) {
    engine::Rigidbody& rope = ball("Rope", Vec3(0, 5, 0));
    rope.setKinematic(true);
    engine::HingeJoint& hinge = hang(engine::kUnbreakable);
    hinge.setConnectedBody(&rope);
    seconds(0.5f);
    // The rope moves 0.04 per step, ending at x = 1 after 25 steps. The weight lags and swings, so
    // it gets half a second more before its place is compared, with a tolerance of 0.1.
    for (int i = 1; i <= 25; ++i) {
        rope.transform().setPosition(Vec3(0.04f * i, 5, 0));
        steps(1);
    }
    seconds(0.5f);
    EXPECT_NEAR(world.find("Weight")->transform().position().x, 1.0f, 0.1f);
    world.destroy(hinge);
    seconds(1);
    EXPECT_LT(world.find("Weight")->transform().position().y, 1);
    // Destroying a joint from code is not a break, so no break report may arrive.
    EXPECT_TRUE(log().breaks.empty());
}

TEST_F(JointTest, AConnectedBodyEnabledLaterIsLinkedWhileOtherBodiesComeAndGo) {
    engine::Rigidbody& rope = ball("Rope", Vec3(0, 5, 0));
    rope.setKinematic(true);
    // The body named as the connection is out of the simulation when the joint is set up, so the
    // link can be made only later.
    rope.setEnabled(false);
    engine::HingeJoint& hinge = hang(engine::kUnbreakable);
    hinge.setConnectedBody(&rope);
    seconds(0.5f);  // held at the world anchor meanwhile
    EXPECT_NEAR(world.find("Weight")->transform().position().y, 4, 0.02f);
    engine::Rigidbody& passer = ball("Passer", Vec3(10, 5, 0));
    steps(2);
    // Enabling the rope and destroying the passer both happen before the next step. The joint must
    // end up linked to the rope even though another body leaves at the same moment, and following
    // the rope to x = 1 proves the link.
    rope.setEnabled(true);
    world.destroy(passer.gameObject());
    for (int i = 1; i <= 25; ++i) {
        rope.transform().setPosition(Vec3(0.04f * i, 5, 0));
        steps(1);
    }
    seconds(0.5f);
    EXPECT_NEAR(world.find("Weight")->transform().position().x, 1.0f, 0.1f);
}

TEST_F(JointTest, AJointWaitsForTheRigidbodyAddedToItsObjectLater) {
    engine::GameObject& weight = object("Weight", Vec3(0, 4, 0));
    weight.addComponent<engine::SphereCollider>();
    auto& hinge = weight.addComponent<engine::HingeJoint>();
    hinge.setAnchor(Vec3(0, 1, 0));
    hinge.setEnablePreprocessing(false);
    // These steps run while the object has a hinge and no body. The joint has to survive them and
    // take hold once the body is added.
    steps(2);
    weight.addComponent<engine::Rigidbody>();
    seconds(1);
    EXPECT_NEAR(weight.transform().position().y, 4, 0.02f);  // hangs from the hinge, not falling
}

TEST_F(JointTest, CharacterJointLinksLimbsThatGoLimp) {
    ground();
    engine::Rigidbody& torso = ball("Torso", Vec3(0, 2, 0));
    torso.setKinematic(true);
    engine::Rigidbody& arm = ball("Arm", Vec3(1, 2, 0));
    arm.setKinematic(true);
    auto& joint = arm.gameObject().addComponent<engine::CharacterJoint>();
    // The anchor lies at (0.5, 2, 0), halfway between the two centres, so each ball is tied 0.5
    // from it and the centres start 1 unit apart.
    joint.setAnchor(Vec3(-0.5f, 0, 0));
    joint.setConnectedBody(&torso);
    seconds(0.5f);
    torso.setKinematic(false);
    arm.setKinematic(false);
    seconds(2);
    const Vec3 gap = arm.position() - torso.position();
    EXPECT_NEAR(glm::length(gap), 1.0f, 0.05f);  // still linked at the anchor
    EXPECT_LT(torso.position().y, 1);            // and fallen
}

TEST_F(JointTest, ALimbFreedFromAStillKinematicBodyHangsFromIt) {
    // While both are kinematic the joint sits out of the simulation; freeing one
    // side alone must bring it back.
    engine::Rigidbody& torso = ball("Torso", Vec3(0, 2, 0));
    torso.setKinematic(true);
    engine::Rigidbody& arm = ball("Arm", Vec3(1, 2, 0));
    arm.setKinematic(true);
    auto& joint = arm.gameObject().addComponent<engine::HingeJoint>();
    joint.setAnchor(Vec3(-0.5f, 0, 0));
    joint.setAxis(Vec3(0, 0, 1));
    joint.setConnectedBody(&torso);
    seconds(0.5f);
    arm.setKinematic(false);
    const Vec3 pivot(0.5f, 2, 0);
    float lowest = arm.position().y;
    for (int i = 0; i < 50; ++i) {
        // This is exactly one step: 0.02 / 0.02 + 0.5 is cut to 1. The distance to the pivot is
        // thus checked after each step, and a brief slip of the joint can't go unnoticed.
        seconds(0.02f);
        lowest = std::min(lowest, arm.position().y);
        ASSERT_NEAR(glm::length(arm.position() - pivot), 0.5f, 0.05f) << "step " << i;
    }
    // The arm starts level with the pivot and 0.5 to its side, so the lowest point of its swing is
    // 2 - 0.5 = 1.5. The minimum is tracked because the arm may be rising again when the loop
    // ends.
    EXPECT_LT(lowest, 1.6f);  // swung down below the pivot, as a pendulum
}

}  // namespace
}  // namespace physics_test
