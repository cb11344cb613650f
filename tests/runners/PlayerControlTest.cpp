/*
 * Drives the joystick runner through press, drag and frame calls and checks what ends up in its
 * request flags and its body's velocity. Frames turn the stick into a pending request with a
 * direction, and physics steps spend that request on the body, so the tests choose carefully
 * whether a frame holds a step. Play begins with GetReady, which each test calls itself.
 * Knock-back, falling out and the goal then change which inputs the runner still obeys.
 */
#include <gtest/gtest.h>

#include "RunnerFixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;

class PlayerControlTest : public runner_test::RunnerFixture {
  protected:
    void SetUp() override {
        startStage();
        runner = &player({0, 0, 5});
        body = &bodyOf(*runner);
    }
    /// Finger down at the stick's centre, then `offset` pixels away.
    void pushStick(Vec2 offset) {
        press(Centre);
        drag(Centre + offset);
    }

    static constexpr Vec2 Centre{360, 300};
    game::PlayerControl* runner = nullptr;
    engine::Rigidbody* body = nullptr;
};

TEST_F(PlayerControlTest, FindsTheJoystickAndReadsItBeforePlayButMovesNothingUntilReady) {
    ASSERT_TRUE(runner->stick);
    pushStick({200, 0});
    EXPECT_TRUE(runner->reqPos);
    EXPECT_TRUE(runner->reqRot);
    // A full deflection reports the template's response (the stick's strongest value).
    EXPECT_NEAR(runner->dir.x, runner->stick->response, 1e-4f);
    EXPECT_NEAR(runner->dir.z, 0, 1e-4f);
    // Ten frames pass without GetReady, so the request must stay pending and the body must stay
    // still.
    frames(10);
    EXPECT_NEAR(body->velocity().x, 0, 1e-3f);
    EXPECT_NEAR(body->velocity().z, 0, 1e-3f);

    gm->GetReady();
    oneStep();
    EXPECT_GT(body->velocity().x, 1.0f) << "the first ready step applies the waiting request";
}

TEST_F(PlayerControlTest, WithTheStickCentredTheConstantPushRunsItForward) {
    gm->GetReady();
    seconds(1);
    EXPECT_FALSE(runner->reqPos);
    EXPECT_GT(body->velocity().z, 1.0f);
    EXPECT_NEAR(body->velocity().x, 0, 1e-3f);
    EXPECT_NEAR(runner->transform().position().y, 0, 0.05f) << "pressed onto the ground";
}

TEST_F(PlayerControlTest, RequestsOfFramesBetweenTwoStepsCollapseIntoTheLatest) {
    gm->GetReady();
    frame();
    auto& physics = engine.service<engine::PhysicsWorld>();
    engine.input().push(engine::Input::EventType::Down, Centre);
    // Frames of 4 ms until one holds a step: the next three then hold none.
    for (auto before = physics.stepCount(); physics.stepCount() == before;) engine.frame(0.004f);
    // A step has just run, so under 4 ms of time is left over. Three more 4 ms frames bring that
    // to less than 16 ms, short of the 0.02 s step.
    const auto steps = physics.stepCount();
    engine.input().push(engine::Input::EventType::Move, Centre + Vec2(200, 0));
    engine.frame(0.004f);
    engine.input().push(engine::Input::EventType::Move, Centre + Vec2(-200, 0));
    engine.frame(0.004f);
    engine.frame(0.004f);
    ASSERT_EQ(physics.stepCount(), steps) << "no step between these frames";
    EXPECT_TRUE(runner->reqPos);
    EXPECT_NEAR(runner->dir.x, -runner->stick->response, 1e-4f);
    oneStep();
    EXPECT_LT(body->velocity().x, -1.0f) << "one pull, towards the latest direction";
}

TEST_F(PlayerControlTest, AKnockBackPushesOnceAndPausesTheStickAndTheFallOutTestForHalfASecond) {
    gm->GetReady();
    frame();
    runner->KnockBack({-1, 0, 0});
    oneStep();
    EXPECT_FALSE(runner->reqKnockBack);
    EXPECT_NEAR(body->velocity().x, -game::PlayerControl::KnockBackSpeed, 0.5f);

    // At y -12 the runner is already below the -10 limit, so only the knock-back pause keeps the
    // stage running.
    runner->transform().setPosition({0, -12, 5});
    pushStick({0, 200});
    EXPECT_FALSE(runner->reqPos) << "the stick is not read during a knock-back";
    seconds(0.4f);
    EXPECT_FALSE(gm->IsClear);
    EXPECT_FALSE(runner->isGameOver);
    // 0.4 s plus 0.2 s passes the half second, so the fall-out test is active again.
    seconds(0.2f);
    EXPECT_FALSE(runner->isKnockBack);
    EXPECT_TRUE(runner->isGameOver);
    EXPECT_TRUE(gm->IsClear) << "the fall-out ends the stage";
}

TEST_F(PlayerControlTest, FallingOffTheCourseEndsTheStageOnceBelowMinusTen) {
    gm->GetReady();
    runner->transform().setPosition({30, 0, 5});
    seconds(0.5f);
    EXPECT_FALSE(gm->IsClear);
    // The limit of 200 frames turns a runner that never falls out into a failed assertion below
    // instead of an endless loop.
    for (int i = 0; i < 200 && !runner->isGameOver; ++i) {
        frame();
        if (!runner->isGameOver) {
            EXPECT_FALSE(gm->IsClear);
        }
    }
    ASSERT_TRUE(runner->isGameOver);
    EXPECT_LT(runner->transform().position().y, -10.0f);
    EXPECT_TRUE(gm->IsClear);
}

TEST_F(PlayerControlTest, AtTheGoalTheStickIsIgnoredAndTheForwardPushDoubles) {
    gm->GetReady();
    body->setDrag(0);
    runner->transform().setPosition({0, 30, 5});  // in the air: no friction
    frame();
    // Each call advances the world by one physics step and returns the forward speed gained in it.
    const auto gain = [&] {
        const float before = body->velocity().z;
        oneStep();
        return body->velocity().z - before;
    };
    const float normal = gain();
    // Speed gained is force times step time over mass: 600 * 0.02 = 12, divided by the body's
    // mass. This holds only with drag at 0 and no ground contact.
    EXPECT_NEAR(normal, 600 * 0.02f / body->mass(), 1e-3f);
    runner->GoalIn();
    pushStick({200, 0});
    EXPECT_FALSE(runner->reqPos);
    EXPECT_NEAR(gain(), 2 * normal, 1e-3f);
}

}  // namespace
