// The shipped enemy in motion: walking with its animator, going limp when blasted.

#include "StageFixture.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/targets/TarEnemy.h"
#include "game/targets/TarEnemyGenerator.h"

using namespace engine;
using game::TarEnemy;

namespace {

// Puts a floor under the stage, because a limp body has to land on something.
class EnemyBodyTest : public targets_test::StageFixture {
  protected:
    EnemyBodyTest() : StageFixture(true) {
        GameObject& ground = world.createObject("Ground");
        ground.setLayer(world.layers().layerIndex("Ground"));
        // The box is 1 high and centred at y -0.5, so its top lies at y 0 and the hip heights
        // checked below are heights above the ground.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().setSize({40, 1, 80});
    }
    TarEnemy& spawn(int life) {
        std::string error;
        TemplateRef t = engine.assets().loadTemplate(game::TarEnemyGenerator::PathRed, error);
        EXPECT_TRUE(t) << error;
        // Half a turn about y makes the enemy face -Z, so an offset towards -Z from it is in front
        // of it.
        GameObject& obj = world.instantiate(*t, Pose{{0, 0, 10}, fromEuler({0, 180, 0})});
        TarEnemy& e = *obj.getComponent<TarEnemy>();
        e.lifeMax = life;
        return e;
    }
    // Searches only objects that carry a Rigidbody. When no name matches, it records a failure and
    // returns the enemy's own transform, so the caller still has a valid reference and the test
    // can go on.
    Transform& bone(TarEnemy& e, const char* name) {
        std::vector<Rigidbody*> bodies;
        e.gameObject().getComponentsInChildren<Rigidbody>(bodies);
        for (Rigidbody* rb : bodies)
            if (rb->gameObject().name() == name) return rb->transform();
        ADD_FAILURE() << name;
        return e.transform();
    }
};

TEST_F(EnemyBodyTest, WalkingSwingsTheLegsWhileTheBodyStaysKinematic) {
    TarEnemy& e = spawn(10);
    play();
    frames(30);
    ASSERT_EQ(e.GetStatus(), TarEnemy::eStatus::Walk);
    Transform& leg = bone(e, "LegL");
    // Both start far outside any possible pitch, so the first sample replaces them.
    float minPitch = 1e9f, maxPitch = -1e9f;
    // Keeps the extremes over 90 frames, since a single sample could catch the leg at any point of
    // its swing.
    for (int i = 0; i < 90; ++i) {
        frames(1);
        const float pitch = glm::degrees(glm::pitch(leg.localRotation()));
        minPitch = std::min(minPitch, pitch);
        maxPitch = std::max(maxPitch, pitch);
    }
    EXPECT_GT(maxPitch - minPitch, 20) << "a visible gait";
    EXPECT_NEAR(bone(e, "Hips").position().y, 0.95f, 0.1f);  // upright, not fallen
    std::vector<Rigidbody*> bodies;
    e.gameObject().getComponentsInChildren<Rigidbody>(bodies);
    for (Rigidbody* rb : bodies) EXPECT_TRUE(rb->isKinematic());
}

TEST_F(EnemyBodyTest, BlastKillMakesTheBodyLimpAndFlingsItAway) {
    TarEnemy& e = spawn(3);
    play();
    frames(10);
    const Vec3 hipsBefore = bone(e, "Hips").position();
    e.ExplDamage(e.transform().position() + Vec3{0, 0, -1.5f});  // the blast in front of it
    ASSERT_EQ(e.GetStatus(), TarEnemy::eStatus::Expl);
    // No frame runs between the blast and this check, so ExplDamage itself has to switch the
    // animator off.
    EXPECT_FALSE(e.gameObject().getComponentInChildren<Animator>()->enabled());
    frames(30);
    std::vector<Rigidbody*> bodies;
    e.gameObject().getComponentsInChildren<Rigidbody>(bodies);
    for (Rigidbody* rb : bodies) EXPECT_FALSE(rb->isKinematic()) << rb->gameObject().name();
    const Vec3 hipsAfter = bone(e, "Hips").position();
    // The blast was 1.5 towards -Z from the enemy, so being pushed away means a growing z.
    EXPECT_GT(hipsAfter.z - hipsBefore.z, 0.5f) << "pushed away from the blast";
    frames(240);
    // The body lies on the ground, whole, and is never removed.
    EXPECT_LT(bone(e, "Hips").position().y, 0.6f);
    // The lower bound catches a body that has sunk through the floor, whose top is at y 0.
    EXPECT_GT(bone(e, "Hips").position().y, -0.1f);
    EXPECT_LT(glm::length(bone(e, "Head").position() - bone(e, "Hips").position()), 1.2f);
    EXPECT_EQ(e.GetStatus(), TarEnemy::eStatus::End);
}

}  // namespace
