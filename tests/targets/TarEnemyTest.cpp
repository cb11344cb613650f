/*
 * Drives single enemies through their states and checks movement, damage and the effect on the
 * stage. An enemy waits in Init until play starts, then walks; a blast leads to Freeze or Expl, an
 * arrow kill to Death, and an attack ends the stage at once. A death reaches End only after its
 * timer has run, and that is when the enemy leaves the target registry and the stage may be
 * cleared. Most timings are counted in frames of 1/60 second.
 */
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>

#include "StageFixture.h"
#include "game/targets/TarEnemy.h"
#include "game/targets/TarEnemyGenerator.h"

using namespace engine;
using game::TarEnemy;
using Status = game::TarEnemy::eStatus;

namespace {

// Provides enemies without a spawner; their life and weave values are set directly on the
// component.
class TarEnemyTest : public targets_test::StageFixture {
  protected:
    /// A bare enemy (no body, no animator) at `pos`, registered unless told otherwise.
    TarEnemy& spawn(int life, Vec3 pos = {0, 0, 20}, bool registered = true) {
        // lifeMax has to be set before the next frame, since the enemy's first-frame set-up fills
        // its life from it. An unregistered enemy stands for one placed by hand in the scene.
        GameObject& obj = world.createObject("Enemy");
        obj.transform().setPositionAndRotation(pos, fromEuler({0, 180, 0}));
        TarEnemy& e = obj.addComponent<TarEnemy>();
        e.lifeMax = life;
        if (registered) tm->AddList(e);
        return e;
    }
    /// Starts play and runs the frame in which the enemies start walking.
    void startWalking() {
        // The frame run here only switches Init to Walk and moves nobody, so later distances count
        // from the next frame: 60 frames at speed 3 give exactly 3 units.
        play();
        frames(1);
    }
    // Hits for one life at the enemy's own position and returns whether the hit was accepted.
    bool arrowHit(TarEnemy& e) { return e.Damage(e.transform().position(), {0, 0, 1}, 1); }
};

TEST_F(TarEnemyTest, StandsBeforePlayThenWalksAlongMinusZAtItsSpeed) {
    TarEnemy& e = spawn(10, {1.5f, 0, 20});
    e.speedZ = 3;
    frames(30);
    EXPECT_EQ(e.GetStatus(), Status::Init);
    EXPECT_EQ(e.transform().position().z, 20);

    startWalking();
    EXPECT_EQ(e.GetStatus(), Status::Walk);
    frames(60);
    const Vec3 p = e.transform().position();
    EXPECT_NEAR(p.z, 20 - 3.0f, 1e-3f);
    EXPECT_EQ(p.x, 1.5f);  // no weave: X and rotation stay exactly
    EXPECT_NEAR(e.transform().eulerAngles().y, 180, 1e-3f);
}

// A blast takes three lives: 3 drops to 0 and ends in Expl, 4 drops to 1 and ends in Freeze. Only
// a walking enemy takes blast damage, which keeps a blast lasting several frames from hitting
// twice.
TEST_F(TarEnemyTest, BlastKillsAThreeLifeEnemyAndStunsAFourLifeOne) {
    struct Case {
        int life;
        Status after;
        int lifeLeft;
    };
    for (const Case& c : {Case{3, Status::Expl, 0}, Case{4, Status::Freeze, 1}}) {
        SCOPED_TRACE(c.life);
        TarEnemy& e = spawn(c.life, {2, 0, 10});
        startWalking();
        e.ExplDamage({0, 5, 6});
        EXPECT_EQ(e.GetStatus(), c.after);
        EXPECT_EQ(e.Life(), c.lifeLeft);
        e.ExplDamage({0, 5, 6});  // the next frame's blast finds it no longer walking
        EXPECT_EQ(e.Life(), c.lifeLeft);
    }
}

TEST_F(TarEnemyTest, BlastKillRequestsTheFlingMidwayAtTheEnemysHeight) {
    TarEnemy& e = spawn(3, {2, 0.5f, 10});
    startWalking();
    const Vec3 at = e.transform().position();
    e.ExplDamage({0, 5, 6});
    // The request is internal to the enemy, so it is read through the type registry's field
    // access.
    const TypeInfo* info = TypeRegistry::instance().find("TarEnemy");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->field("reqExpl")->write(e), true);
    // The point lies halfway between blast and enemy in X and Z but keeps the enemy's height: a
    // blast at (0, 5, 6) and an enemy at (2, 0.5, 10) give (1, 0.5, 8).
    const Json pos = info->field("explPos")->write(e);
    EXPECT_NEAR(pos[0].get<float>(), (0 + at.x) / 2, 1e-5f);
    EXPECT_NEAR(pos[1].get<float>(), at.y, 1e-5f);
    EXPECT_NEAR(pos[2].get<float>(), (6 + at.z) / 2, 1e-5f);
    frames(2);  // the physics step takes the request
    EXPECT_EQ(info->field("reqExpl")->write(e), false);
}

TEST_F(TarEnemyTest, StunnedEnemyStandsHalfASecondThenWalksOn) {
    TarEnemy& e = spawn(4);
    startWalking();
    e.ExplDamage({0, 0, 20});
    const float z = e.transform().position().z;
    frames(29);  // 0.483 s
    EXPECT_EQ(e.GetStatus(), Status::Freeze);
    EXPECT_EQ(e.transform().position().z, z);
    // 31 frames in all make 0.517 seconds.
    frames(2);  // past 0.5 s
    EXPECT_EQ(e.GetStatus(), Status::Walk);
    frames(10);
    EXPECT_LT(e.transform().position().z, z);
}

TEST_F(TarEnemyTest, ArrowKillInFreezeDies) {
    TarEnemy& e = spawn(4);
    startWalking();
    // The blast leaves one life of four, so the single arrow that follows is the killing one.
    e.ExplDamage({0, 0, 20});
    ASSERT_EQ(e.GetStatus(), Status::Freeze);
    EXPECT_TRUE(arrowHit(e));
    EXPECT_EQ(e.GetStatus(), Status::Death);
    EXPECT_FALSE(arrowHit(e));
}

TEST_F(TarEnemyTest, WeavesTwoUnitsEitherSideWithATwoSecondPeriodFacingItsPath) {
    TarEnemy& e = spawn(10, {3, 0, 30});
    e.ampX = 2;
    e.angRatio = 1;
    startWalking();
    float minX = 1e9f, maxX = -1e9f;
    // 240 frames are four seconds, two full periods, so both extremes of the weave are passed
    // twice.
    for (int i = 1; i <= 240; ++i) {
        const Vec3 before = e.transform().position();
        const Quat turnedFrom = e.transform().rotation();
        frames(1);
        // A quaternion and its negative describe the same rotation, so the angle may come out as
        // the long way round; the check below takes the shorter one. The limit of 90 degrees a
        // second is 1.5 degrees a frame.
        const float turn = glm::degrees(glm::angle(glm::inverse(turnedFrom) * e.transform().rotation()));
        ASSERT_LE(std::min(turn, 360 - turn), 90 * Dt + 1e-3f) << "frame " << i;
        const Vec3 p = e.transform().position();
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        // Phase starts at 0 and advances pi per second: x follows the phase of the previous frame.
        const float expected = 3 + 2 * std::sin(std::numbers::pi_v<float> * Dt * static_cast<float>(i - 1));
        ASSERT_NEAR(p.x, expected, 1e-3f) << "frame " << i;
        EXPECT_LT(e.transform().forward().z, 0) << "frame " << i;
        // Frames 15, 75, 135 and 195 fall midway between the centre line and a turning point,
        // where the sideways drift is clear, and they alternate between drifting right and left.
        if (i % 60 == 15) {
            // Turning at most 90 degrees a second, it faces the way it drifts a little behind the path.
            EXPECT_GT(e.transform().forward().x * (p.x - before.x), 0) << "frame " << i;
        }
    }
    EXPECT_NEAR(minX, 1, 2e-3f);
    EXPECT_NEAR(maxX, 5, 2e-3f);
}

TEST_F(TarEnemyTest, LastRegisteredDeathClearsTheStageTwoAndAHalfSecondsLater) {
    TarEnemy& a = spawn(1, {-1, 0, 20});
    TarEnemy& b = spawn(1, {1, 0, 20});
    startWalking();
    ASSERT_TRUE(arrowHit(a));
    EXPECT_EQ(a.GetStatus(), Status::Death);
    // Enough for the first enemy to reach End and leave the registry, but the second is still
    // listed, so the stage goes on.
    frames(160);  // 2.67 s
    EXPECT_EQ(a.GetStatus(), Status::End);
    EXPECT_EQ(tm->TargetList.size(), 1u);
    EXPECT_FALSE(gm->IsClear);

    ASSERT_TRUE(arrowHit(b));
    frames(148);  // 2.47 s: not yet
    EXPECT_FALSE(gm->IsClear);
    EXPECT_EQ(b.GetStatus(), Status::Death);
    // 151 frames are 2.52 seconds, just past the delay.
    frames(3);
    EXPECT_EQ(b.GetStatus(), Status::End);
    EXPECT_TRUE(tm->TargetList.empty());
    EXPECT_TRUE(gm->IsClear);
}

// An enemy missing from the registry still asks how many are left when it ends. The answer here is
// 1, so the stage is not cleared.
TEST_F(TarEnemyTest, HandPlacedEnemyClearsOnlyWhenNoSpawnedEnemyIsLeft) {
    TarEnemy& spawned = spawn(5);
    TarEnemy& placed = spawn(1, {0, 0, 15}, false);
    startWalking();
    ASSERT_TRUE(arrowHit(placed));
    frames(160);
    EXPECT_EQ(placed.GetStatus(), Status::End);
    EXPECT_FALSE(gm->IsClear);
    EXPECT_EQ(tm->TargetList.size(), 1u);
    EXPECT_EQ(tm->TargetList[0].get(), &spawned);
}

// IsClear marks the end of the stage whether it is won or lost, so an attack sets it as well. The
// 60 frames at the end would outlast the half-second stun, yet the stunned enemy stays frozen
// because the stage is over.
TEST_F(TarEnemyTest, AttackOnlyFromWalkTurnsToThePlayerAndLosesTheStage) {
    TarEnemy& stunned = spawn(4, {3, 0, 5});
    TarEnemy& walker = spawn(4, {0, 0, 5});
    walker.transform().setRotation(fromEuler({0, 30, 0}));
    startWalking();
    stunned.ExplDamage({3, 0, 5});
    stunned.Attack();
    EXPECT_EQ(stunned.GetStatus(), Status::Freeze);
    EXPECT_FALSE(gm->IsClear);

    walker.Attack();
    EXPECT_EQ(walker.GetStatus(), Status::Attack);
    EXPECT_NEAR(walker.transform().eulerAngles().y, 180, 1e-3f);
    EXPECT_TRUE(gm->IsClear);
    // The stage is over: the attacker takes no hits and nothing moves any more.
    EXPECT_FALSE(arrowHit(walker));
    const Vec3 p = walker.transform().position();
    frames(60);
    EXPECT_EQ(walker.transform().position(), p);
    EXPECT_EQ(stunned.GetStatus(), Status::Freeze);
}

// The attack comes one second into the dying enemy's 2.5. The 200 frames after it would be more
// than enough to finish, but the timer stands still, so End is not reached and the enemy stays
// listed.
TEST_F(TarEnemyTest, AnEnemyAttackingWhileTheLastOneDiesLosesTheStageAndStopsTheDeathClock) {
    TarEnemy& dying = spawn(1, {0, 0, 20});
    TarEnemy& attacker = spawn(5, {0, 0, 3}, false);
    startWalking();
    ASSERT_TRUE(arrowHit(dying));
    frames(60);
    attacker.Attack();
    ASSERT_TRUE(gm->IsClear);
    const float t = dying.GetTimer();
    frames(200);
    EXPECT_EQ(dying.GetStatus(), Status::Death);
    EXPECT_EQ(dying.GetTimer(), t);
    EXPECT_EQ(tm->TargetList.size(), 1u);
}

TEST_F(TarEnemyTest, SpawnerSettingsReplaceTheEnemysOwnAtItsFirstFrame) {
    GameObject& genObj = world.createObject("Spawner");
    // An inactive object gets no frames of its own, so this spawner makes no batch that would
    // disturb the test.
    genObj.setActive(false);  // only its settings are used here
    game::TarEnemyGenerator& gen = genObj.addComponent<game::TarEnemyGenerator>();
    gen.MaxLife = 4;
    gen.Speed = 2.5f;
    gen.AmpX = 1;
    gen.AngRatio = 0.5f;
    TarEnemy& e = spawn(10);
    e.SetParam(gen);
    frames(1);
    EXPECT_EQ(e.Life(), 4);
    EXPECT_EQ(e.lifeMax, 4);
    EXPECT_EQ(e.speedZ, 2.5f);
    EXPECT_EQ(e.ampX, 1);
    EXPECT_EQ(e.angRatio, 0.5f);
}

}  // namespace
