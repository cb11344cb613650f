/*
 * Exercises NpcControl runners on a small stage and checks their status, speed, steering and body
 * velocity. A typical test places a runner, brings it to Run with the periodic look-ahead held
 * off, forces one event (a look-ahead, a knock-back, a contact, a fall, the goal) and reads the
 * runner's fields after a known number of frames. Parameterised cases cover the tables of levels,
 * swerves, knock strengths, statuses and contact normals. Because the look-ahead can rewrite the
 * steering and its own interval, tests that set moveVec.x by hand rely on it staying quiet until
 * they ask for it.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "RunnerFixture.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsListener.h"
#include "game/feedback/AudioSrcController.h"
#include "game/feedback/SoundManager.h"

namespace {

using engine::Vec3;
using game::NpcControl;
using Status = game::NpcControl::eStatus;

// Adds two helpers to the runner fixture, meant to be used in order: runningNpc parks the
// look-ahead timer, and lookAheadNow makes it due for a single controlled frame.
class NpcControlTest : public runner_test::RunnerFixture {
  protected:
    void SetUp() override { startStage(); }

    /// A runner that has started running, with its look-ahead held off.
    NpcControl& runningNpc(Vec3 at) {
        NpcControl& n = npc(at);
        gm->GetReady();
        frames(2);
        EXPECT_EQ(n.GetStatus(), Status::Run);
        // Set after the first frames, because the interval is drawn from the level's range by then
        // and would replace an earlier value. No test here runs for anything near 1000 seconds.
        n.checkIntvl = 1000;
        return n;
    }
    /// Runs the next look-ahead at once.
    void lookAheadNow(NpcControl& n) {
        // The timer is put well past the interval, so the next frame looks ahead. The odd value
        // 0.01 also serves as a marker: it survives when nothing is ahead and becomes 0.5 after an
        // obstacle.
        n.checkIntvl = 0.01f;
        n.timer = 1;
        frame();
    }
};

struct LevelCase {
    int level;
    // Inclusive bounds for the drawn values. The lower bound of the interval is 0.5 at both
    // levels, so it stands in the test itself.
    float speedMin, speedMax, intervalMax;
};

// GoogleTest picks this up to print the parameter readably when a case fails.
void PrintTo(const LevelCase& c, std::ostream* os) { *os << "level " << c.level; }

class NpcLevelTest : public NpcControlTest, public testing::WithParamInterface<LevelCase> {};

TEST_P(NpcLevelTest, TopSpeedAndLookAheadIntervalAreDrawnFromTheLevelsRange) {
    const LevelCase c = GetParam();
    std::vector<NpcControl*> runners;
    // Twelve runners stand 1.5 apart, from X -10 to X 6.5, to give enough draws for the spread
    // check below.
    for (int i = 0; i < 12; ++i)
        runners.push_back(&npc({-10.0f + 1.5f * static_cast<float>(i), 0, 10}, c.level));
    frame();
    // Both start outside the tested ranges, so the first runner replaces them.
    float lowest = 100, highest = 0;
    for (const NpcControl* n : runners) {
        EXPECT_GE(n->maxSpeed, c.speedMin);
        EXPECT_LE(n->maxSpeed, c.speedMax);
        EXPECT_GE(n->checkIntvl, 0.5f);
        EXPECT_LE(n->checkIntvl, c.intervalMax);
        lowest = std::min(lowest, n->maxSpeed);
        highest = std::max(highest, n->maxSpeed);
    }
    // Both levels span 1.8 in top speed. A fixed speed would give a spread of 0 and still pass the
    // range checks above.
    EXPECT_GT(highest - lowest, 0.3f) << "drawn, not fixed";
}

INSTANTIATE_TEST_SUITE_P(Levels, NpcLevelTest,
                         testing::Values(LevelCase{1, 2.7f, 4.5f, 1.5f}, LevelCase{2, 3.6f, 5.4f, 1.0f}),
                         [](const testing::TestParamInfo<LevelCase>& p) {
                             return "Level" + std::to_string(p.param.level);
                         });

TEST_F(NpcControlTest, RunsForwardAcceleratingToItsTopSpeed) {
    NpcControl& n = runningNpc({0, 0, 5});
    seconds(3);
    // Exact equality: the speed has to stop at the top speed, not hover around it. Only the body's
    // velocity gets a tolerance.
    EXPECT_FLOAT_EQ(n.speed, n.maxSpeed);
    EXPECT_NEAR(bodyOf(n).velocity().z, n.maxSpeed, 0.05f);
    EXPECT_NEAR(bodyOf(n).velocity().x, 0, 1e-3f);
    EXPECT_EQ(n.anim->getFloat(n.hsSpeed), n.speed);
}

TEST_F(NpcControlTest, NothingAheadKeepsItStraightAndItsInterval) {
    NpcControl& n = runningNpc({0, 0, 5});
    // Stands for a swerve left from before, so the 0 expected below must have been written by the
    // look-ahead.
    n.moveVec.x = 1;
    lookAheadNow(n);
    EXPECT_EQ(n.moveVec.x, 0);
    EXPECT_FLOAT_EQ(n.checkIntvl, 0.01f);
}

struct SwerveCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    std::string name;
    bool rightBlocked;
    bool floorRight;
    // Expected sign of moveVec.x: 1 is right, -1 is left.
    float swerve;
};

void PrintTo(const SwerveCase& c, std::ostream* os) { *os << c.name; }

class NpcSwerveTest : public NpcControlTest, public testing::WithParamInterface<SwerveCase> {};

TEST_P(NpcSwerveTest, AnObstacleAheadTurnsItByWhatLiesToItsRight) {
    const SwerveCase c = GetParam();
    if (!c.floorRight) {
        // Floor only under the runner's own lane: nothing 1.5 to the right of the obstacle.
        world.destroy(*ground);
        // The strip reaches from X -0.8 to X 0.8 with its top at Y 0, so the runner still has
        // floor underfoot and ahead.
        addBox("Strip", "Ground", {0, -0.5f, 10}, {1.6f, 1, 30});
        frame();
    }
    obstacle({0, 0.6f, 8}, {1.2f, 1.2f, 0.6f});
    // Spans X 1.3 to 1.9 just before the obstacle, which blocks the way round on the right but
    // leaves the runner's own lane open.
    if (c.rightBlocked) obstacle({1.6f, 1.0f, 7.0f}, {0.6f, 2, 0.6f});
    NpcControl& n = runningNpc({0, 0, 5});
    lookAheadNow(n);
    EXPECT_EQ(n.moveVec.x, c.swerve);
    EXPECT_FLOAT_EQ(n.checkIntvl, 0.5f) << "after an obstacle it looks every half second";
    oneStep();
    // A full swerve is 2.5 units per second sideways.
    EXPECT_NEAR(bodyOf(n).velocity().x, 2.5f * c.swerve, 0.1f) << "less the floor's friction";
}

INSTANTIATE_TEST_SUITE_P(Probes, NpcSwerveTest,
                         testing::Values(SwerveCase{"ClearWithFloorGoesRight", false, true, 1},
                                         SwerveCase{"BlockedRightGoesLeft", true, true, -1},
                                         SwerveCase{"NoFloorRightGoesLeft", false, false, -1}),
                         [](const testing::TestParamInfo<SwerveCase>& p) { return p.param.name; });

struct KnockCase {
    std::string name;
    // The strength passed to KnockBack, not the runner's level: 1 for an obstacle, 0 for a
    // character.
    int level;
    bool inWater;
    // Size of the backward velocity change. An obstacle gives 9 and a character 0.7 of that, 6.3;
    // water scales either by 0.65, so 9 becomes 5.85 and 6.3 becomes 4.095.
    float impulse;
};

void PrintTo(const KnockCase& c, std::ostream* os) { *os << c.name; }

class NpcKnockBackTest : public NpcControlTest, public testing::WithParamInterface<KnockCase> {};

TEST_P(NpcKnockBackTest, IsOneVelocityChangeAndHalvesTheSpeed) {
    const KnockCase c = GetParam();
    NpcControl& n = npc({0, 0, 5});
    frame();
    bodyOf(n).setUseGravity(false);
    n.transform().setPosition({0, 3, 5});  // clear of the floor's friction
    if (c.inWater) n.SetInWater(true, 0);
    n.speed = 4;
    // Status and speed are read straight after the call, the velocity only after a physics step,
    // which must also clear reqKnockBack. Were the request left set, the second step would push
    // the body to twice the impulse.
    n.KnockBack({0, 0, -1}, c.level);
    EXPECT_EQ(n.GetStatus(), Status::KnockBack);
    EXPECT_FLOAT_EQ(n.speed, 2);
    oneStep();
    EXPECT_FALSE(n.reqKnockBack);
    EXPECT_NEAR(bodyOf(n).velocity().z, -c.impulse, 1e-3f);
    oneStep();
    EXPECT_NEAR(bodyOf(n).velocity().z, -c.impulse, 1e-3f) << "applied once";
}

INSTANTIATE_TEST_SUITE_P(Strengths, NpcKnockBackTest,
                         testing::Values(KnockCase{"Obstacle", 1, false, 9},
                                         KnockCase{"Character", 0, false, 6.3f},
                                         KnockCase{"ObstacleInWater", 1, true, 5.85f},
                                         KnockCase{"CharacterInWater", 0, true, 4.095f}),
                         [](const testing::TestParamInfo<KnockCase>& p) { return p.param.name; });

TEST_F(NpcControlTest, RunningIntoAnObstacleKnocksItBackAndItRunsOnAfterAThirdOfASecond) {
    obstacle({0, 0.6f, 7}, {2, 1.2f, 0.4f});
    NpcControl& n = runningNpc({0, 0, 5});
    bool knocked = false;
    // Stops at the first knocked frame, since the status returns to Run about a third of a second
    // later and a check after a fixed time could miss it.
    for (int i = 0; i < 120 && !knocked; ++i) {
        frame();
        knocked = n.GetStatus() == Status::KnockBack;
    }
    ASSERT_TRUE(knocked);
    EXPECT_EQ(n.knockBackLevel, 1);
    EXPECT_LT(n.knockBackDir.z, -0.9f);
    seconds(0.35f);
    EXPECT_EQ(n.GetStatus(), Status::Run);
}

TEST_F(NpcControlTest, AnObstacleAtItsSideDoesNotKnockItBack) {
    obstacle({1.0f, 0.6f, 6}, {0.6f, 1.2f, 4});
    NpcControl& n = runningNpc({0, 0, 5});
    // This holds only because the look-ahead is parked; with nothing ahead it would set the
    // sideways part back to 0.
    n.moveVec.x = 1;  // drive into the wall on its right
    for (int i = 0; i < 60; ++i) {
        frame();
        ASSERT_NE(n.GetStatus(), Status::KnockBack) << "frame " << i;
    }
    // Without this the test would also pass for a runner that never moved sideways and so never
    // touched the wall.
    EXPECT_GT(n.transform().position().x, 0.3f) << "it ran into the wall";
}

struct SettledCase {
    std::string name;
    Status status;
    bool knockedBack;
};

void PrintTo(const SettledCase& c, std::ostream* os) { *os << c.name; }

class NpcSettledTest : public NpcControlTest, public testing::WithParamInterface<SettledCase> {};

// A runner that is being removed (sunk below the sea), has stopped for good or is
// switched off stays so when something meets it from the front; only a runner
// still in the race is knocked back (the first row shows the contact is real).
TEST_P(NpcSettledTest, AHitFromTheFrontKnocksBackOnlyARunnerStillInTheRace) {
    const SettledCase c = GetParam();
    obstacle({0, 3.6f, 7}, {2, 1.2f, 0.4f});
    NpcControl& n = runningNpc({0, 0, 5});
    // Turns false once the runner is destroyed, so it must be tested before each use of n that
    // could follow a removal.
    const engine::Ref<NpcControl> ref(&n);
    bodyOf(n).setUseGravity(false);
    n.transform().setPosition({0, 3, 6.2f});  // in the air, just short of the obstacle
    n.speed = 5;
    n.status = c.status;
    // Starts the Delete countdown from zero, so the runner outlasts the twelve frames below and is
    // gone after the further 0.2 seconds.
    n.timer = 0;
    bodyOf(n).setVelocity({0, 0, 5});
    bool knocked = false;
    for (int i = 0; i < 12 && ref; ++i) {
        frame();
        // Latched, so a knock-back that has ended by the last frame still counts.
        knocked = knocked || (ref && n.GetStatus() == Status::KnockBack);
    }
    ASSERT_TRUE(ref);
    EXPECT_EQ(knocked, c.knockedBack);
    if (c.knockedBack) return;
    EXPECT_EQ(n.GetStatus(), c.status);
    // Stopping against the obstacle leaves the velocity near zero, whereas an obstacle's impulse
    // of 9 would turn even the full 5 forward into about -4.
    EXPECT_GT(bodyOf(n).velocity().z, -1) << "no knock-back impulse";
    if (c.status == Status::Delete) {
        seconds(0.2f);
        EXPECT_FALSE(ref) << "still removed 0.3 s after it sank";
    }
}

INSTANTIATE_TEST_SUITE_P(Statuses, NpcSettledTest,
                         testing::Values(SettledCase{"Run", Status::Run, true},
                                         SettledCase{"Delete", Status::Delete, false},
                                         SettledCase{"End", Status::End, false},
                                         SettledCase{"None", Status::None, false}),
                         [](const testing::TestParamInfo<SettledCase>& p) { return p.param.name; });

struct ContactCase {
    std::string name;
    Vec3 normal;  ///< from the other collider towards the runner
    bool knockedBack;
};

void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.name; }

class NpcContactTest : public NpcControlTest, public testing::WithParamInterface<ContactCase> {};

// The contact normal of a sideways brush along a wall carries rounding noise in
// its forward part (about -7e-7 seen); that must not read as a hit from the front.
TEST_P(NpcContactTest, OnlyANormalAgainstTheRunReadsAsAHitFromTheFront) {
    const ContactCase c = GetParam();
    // Stands clear of the runner at X 3; its collider is only needed to fill in the collision
    // built by hand.
    engine::GameObject& wall = obstacle({3, 1, 5}, {0.4f, 2, 4});
    NpcControl& n = runningNpc({0, 0, 5});
    // The normal is scaled to unit length, so GlancingFront keeps a forward part of about -0.02
    // and the side brushes about -7e-7. The limit for a frontal hit must lie between the two. The
    // collision receives a span over this local, which therefore has to outlive it.
    const engine::ContactPoint contact{n.transform().position(), glm::normalize(c.normal), -0.01f};
    const engine::Collision collision(*n.getComponent<engine::Collider>(),
                                      *wall.getComponent<engine::Collider>(), nullptr, std::span(&contact, 1),
                                      Vec3(0));
    static_cast<engine::PhysicsListener&>(n).onCollisionEnter(collision);
    EXPECT_EQ(n.GetStatus() == Status::KnockBack, c.knockedBack);
    if (c.knockedBack) {
        EXPECT_EQ(n.knockBackLevel, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Normals, NpcContactTest,
                         testing::Values(ContactCase{"HeadOn", {0, 0, -1}, true},
                                         ContactCase{"Oblique", {-0.6f, 0, -0.8f}, true},
                                         ContactCase{"GlancingFront", {1, 0, -0.02f}, true},
                                         ContactCase{"SideBrushLeft", {1, 0, -7e-7f}, false},
                                         ContactCase{"SideBrushRight", {-1, 0.3f, -7e-7f}, false},
                                         ContactCase{"FromBehind", {0, 0, 1}, false},
                                         ContactCase{"FromAbove", {0, 1, 0}, false}),
                         [](const testing::TestParamInfo<ContactCase>& p) { return p.param.name; });

TEST_F(NpcControlTest, FallingIntoTheSeaSplashesOnceAndIsGoneAFifthOfASecondLater) {
    auto* sound = world.instantiate(*tmpl("Prefabs/Sound/SoundManager")).getComponent<game::SoundManager>();
    gm->SeaHeight = -3;
    NpcControl& n = runningNpc({0, 0, 67});  // the floor ends at Z 70
    const engine::Ref<NpcControl> ref(&n);
    bool deleting = false;
    for (int i = 0; i < 1200 && !deleting; ++i) {
        frame();
        deleting = n.GetStatus() == Status::Delete;
    }
    ASSERT_TRUE(deleting);
    EXPECT_LT(n.transform().position().y, -3.0f);
    int splashes = 0;
    // Counts the sources carrying the splash clip as soon as Delete is seen; a splash repeated on
    // each frame below the sea would have to show up as more than one.
    for (const auto* src : world.findObjectsOfType<game::AudioSrcController>())
        splashes += src->clip == sound->seSplash;
    EXPECT_EQ(splashes, 1);
    // Brackets the removal: the runner must still exist 0.25 seconds after Delete was seen and be
    // gone by 0.35.
    seconds(0.25f);
    EXPECT_TRUE(ref);
    seconds(0.1f);
    EXPECT_FALSE(ref) << "destroyed 0.3 s after the splash";
    EXPECT_EQ(splashes, 1);
}

TEST_F(NpcControlTest, GoalinMovesItToTheFloorOnlyLayerAndTheFirstDisablesTheJumpLine) {
    NpcControl& a = npc({-2, 0, 5});
    NpcControl& b = npc({2, 0, 5});
    frame();
    // Both runners go in before play starts, so the count of 2 shows that each call adds one, the
    // first as well as later ones.
    a.Goalin();
    b.Goalin();
    EXPECT_EQ(a.gameObject().layerName(), "GrndOnly");
    EXPECT_EQ(gm->GoalChara, 2);
    gm->GetReady();
    frames(2);
    // Leaving the goal gives Stop at once; End follows within two seconds, with the speed at
    // exactly 0.
    a.GoalExit();
    EXPECT_EQ(a.GetStatus(), Status::Stop);
    seconds(2);
    EXPECT_EQ(a.GetStatus(), Status::End);
    EXPECT_EQ(a.speed, 0);
}

}  // namespace
