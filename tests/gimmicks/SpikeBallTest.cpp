// The spike roller breaks hanging balls loose and leaves loose balls alone.

#include "../balls/BallFixture.h"
#include "game/gimmicks/GmkSpikeCylinder.h"

using namespace balls_test;

namespace {

class SpikeBallTest : public BallFixture {
  protected:
    /// The shipped roller placed so that its ball trigger (radius 1 around
    /// (0, 1.4, 0)) reaches `at`.
    engine::GameObject& rollerReaching(Vec3 at) {
        return world.instantiate(*tmpl("Prefabs/Gimmick/SpikeRoller"),
                                 engine::Pose{at - Vec3(0, 1.4f, 0), engine::kIdentity});
    }
};

TEST_F(SpikeBallTest, AHangingBallTouchingTheRollerBreaksLoose) {
    BallControl& hanging = hungOnBar({0, 4, 10});
    ASSERT_EQ(hanging.Status(), Status::Holding);
    ASSERT_NE(hanging.Joint(), nullptr);
    rollerReaching(hanging.rb->position());
    EXPECT_TRUE(until([&] { return hanging.Joint() == nullptr; }, 1));
}

TEST_F(SpikeBallTest, ALooseBallTouchingTheRollerIsLeftAlone) {
    BallControl& loose = ball({4, 0.4f, 10});
    frames(2);
    rollerReaching(loose.rb->position());
    frames(30);
    EXPECT_EQ(loose.Status(), Status::Idle);
    EXPECT_FALSE(isOut(loose));
}

}  // namespace
