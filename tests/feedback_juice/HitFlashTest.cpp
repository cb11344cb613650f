// A struck enemy's body shows the hit: its meshes flash bright and swell, then
// look exactly as before; the play itself (bones, states, timers) is untouched.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameParameter.h"
#include "game/feedback/EffectManager.h"
#include "game/feedback/HitFlash.h"
#include "game/stage/GameManager.h"
#include "game/targets/TarEnemy.h"
#include "game/targets/TarEnemyGenerator.h"
#include "game/targets/TargetManager.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/CaseName.h"

using namespace engine;
using game::HitFlash;
using game::TarEnemy;

namespace {

constexpr float Dt = 1.0f / 60;

/// How one mesh of the body looks.
struct Look {
    Color color;
    float emission;
    Vec3 scale;
    // Compared by address and not owned: a flash that left a different material on the mesh fails
    // the comparison even when its colours are equal.
    const Material* material;
};

class HitFlashTest : public testing::Test {
  protected:
    HitFlashTest() {
        game::GameParameter::ResetForTests();
        GameObject& obj = world.createObject("GameManager");
        gm = &obj.addComponent<game::GameManager>();
        gm->setEnabled(false);  // its set-up needs a whole stage scene; the flags are all we use
        gm->TargetMngr = &obj.addComponent<game::TargetManager>();
        // Hits puff smoke from the pool, as in a stage.
        auto& fx = world.createObject("EffectManager").addComponent<game::EffectManager>();
        fx.FxSmokeS_ = prefab("Prefabs/Effect/FxSmokeS");
    }

    TemplateRef prefab(const char* path) {
        std::string error;
        TemplateRef t = engine.assets().loadTemplate(path, error);
        EXPECT_TRUE(t) << error;
        return t;
    }

    TarEnemy& spawn(const char* path, float x, int life) {
        GameObject& obj = world.instantiate(*prefab(path), Pose{{x, 0, 10}, fromEuler({0, 180, 0})});
        TarEnemy& e = *obj.getComponent<TarEnemy>();
        // Set before the enemy's first frame, so that its life starts from this value: with 10,
        // Life() is 9 after one hit.
        e.lifeMax = life;
        return e;
    }
    static HitFlash& flashOf(TarEnemy& e) { return *e.getComponent<HitFlash>(); }

    // Takes a snapshot that is later compared by index. This needs the meshes to be collected in
    // the same order both times, so no part may be added or removed between two calls.
    static std::vector<Look> looks(TarEnemy& e) {
        std::vector<MeshRenderer*> meshes;
        e.gameObject().getComponentsInChildren<MeshRenderer>(meshes);
        std::vector<Look> out;
        for (const MeshRenderer* r : meshes) {
            const Material& m = r->drawnMaterial();
            out.push_back({m.color, m.emission, r->transform().localScale(), &m});
        }
        return out;
    }
    static void hit(TarEnemy& e) {
        // Costs one life, at a point one unit above the enemy's origin. A failed assertion leaves
        // only this function; the test itself goes on.
        ASSERT_TRUE(e.Damage(e.transform().position() + Vec3(0, 1, 0), {0, 0, -1}, 1));
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(Dt);
    }

    Engine engine;
    World& world = engine.world();
    game::GameManager* gm = nullptr;
};

// The values are compared without tolerance, so even a rounding error left by restoring scale or
// colour fails. The size check comes first and ends the function, because the loop indexes both
// lists.
void expectSameLook(const std::vector<Look>& now, const std::vector<Look>& before) {
    ASSERT_EQ(now.size(), before.size());
    for (size_t i = 0; i < now.size(); ++i) {
        EXPECT_EQ(now[i].color, before[i].color) << "mesh " << i;
        EXPECT_EQ(now[i].emission, before[i].emission) << "mesh " << i;
        EXPECT_EQ(now[i].scale, before[i].scale) << "mesh " << i;
        EXPECT_EQ(now[i].material, before[i].material) << "mesh " << i << ": the copy made once is reused";
    }
}

class EveryEnemy : public HitFlashTest, public testing::WithParamInterface<const char*> {};

TEST_P(EveryEnemy, AHitFlashesTheWholeBodyBrightAndSwellsItThenRestoresItExactly) {
    TarEnemy& e = spawn(GetParam(), 0, 10);
    // The stage flag is raised and two frames pass before the snapshot, so that it shows the enemy
    // in its running state and not as freshly created.
    gm->IsReady = true;
    frames(2);
    const std::vector<Look> before = looks(e);
    ASSERT_GE(before.size(), 10u) << "head, trunk and limbs";
    // The flash must hold as many parts as the body has meshes, or some would stay unchanged
    // during a hit.
    EXPECT_EQ(flashOf(e).PartCount(), static_cast<int>(before.size()));

    hit(e);
    frames(1);
    ASSERT_TRUE(flashOf(e).IsPlaying()) << "the peak shows in the frame of the hit";
    std::vector<Look> now = looks(e);
    for (size_t i = 0; i < now.size(); ++i) {
        EXPECT_EQ(now[i].emission, 1.0f) << "bright whatever the light, mesh " << i;
        EXPECT_GE(now[i].color.r, 0.9f) << "near white, mesh " << i;
        EXPECT_GE(now[i].color.g, 0.9f) << "mesh " << i;
        EXPECT_GE(now[i].color.b, 0.9f) << "mesh " << i;
        EXPECT_EQ(now[i].color.a, before[i].color.a) << "mesh " << i;
    }

    // Five frames after the hit, at 0.083 s, the scale has to be more than a tenth above the
    // resting one.
    frames(4);  // near the swell's peak
    now = looks(e);
    for (size_t i = 0; i < now.size(); ++i)
        EXPECT_GT(now[i].scale.x, before[i].scale.x * 1.1f) << "swollen, mesh " << i;

    frames(10);  // 0.25 s after the hit: longer than the tint and the swell
    EXPECT_FALSE(flashOf(e).IsPlaying());
    expectSameLook(looks(e), before);
    EXPECT_EQ(e.Life(), 9);
    EXPECT_EQ(e.GetStatus(), TarEnemy::eStatus::Walk);
}

INSTANTIATE_TEST_SUITE_P(Templates, EveryEnemy,
                         testing::Values(game::TarEnemyGenerator::PathRed, game::TarEnemyGenerator::PathGray),
                         [](const auto& tested) { return testsupport::lastPart(tested.param); });

TEST_F(HitFlashTest, HitsInQuickSuccessionRestartTheFlashWithoutDriftingTheLook) {
    TarEnemy& e = spawn(game::TarEnemyGenerator::PathRed, 0, 10);
    gm->IsReady = true;
    frames(2);
    const std::vector<Look> before = looks(e);
    for (int i = 0; i < 5; ++i) {  // a volley, one arrow a frame, each mid-swell of the last
        // Hits are two frames apart, 0.033 s, so a new one comes while the last flash still runs.
        // A flash that took the current scale or colour as its resting look would carry the
        // swelling on, and the comparison at the end would fail.
        hit(e);
        frames(2);
    }
    EXPECT_TRUE(flashOf(e).IsPlaying());
    frames(15);
    expectSameLook(looks(e), before);
    EXPECT_EQ(e.Life(), 5);
}

TEST_F(HitFlashTest, TheKillingHitAndABlastFlashToo) {
    // One life, so the single hit kills; the other enemy has four and survives the blast in
    // Freeze.
    TarEnemy& shot = spawn(game::TarEnemyGenerator::PathRed, -2, 1);
    TarEnemy& blasted = spawn(game::TarEnemyGenerator::PathGray, 2, 4);
    gm->IsReady = true;
    frames(2);
    const std::vector<Look> before = looks(blasted);
    hit(shot);
    blasted.ExplDamage(blasted.transform().position() + Vec3(0, 0, -1));
    frames(1);
    EXPECT_EQ(shot.GetStatus(), TarEnemy::eStatus::Death);
    EXPECT_EQ(blasted.GetStatus(), TarEnemy::eStatus::Freeze);
    EXPECT_TRUE(flashOf(shot).IsPlaying());
    EXPECT_TRUE(flashOf(blasted).IsPlaying());
    frames(15);
    expectSameLook(looks(blasted), before);
}

TEST_F(HitFlashTest, AFlashRunningWhenTheStageEndsStillFadesOut) {
    TarEnemy& e = spawn(game::TarEnemyGenerator::PathRed, 0, 10);
    gm->IsReady = true;
    frames(2);
    const std::vector<Look> before = looks(e);
    hit(e);
    frames(1);
    gm->IsClear = true;  // everything in the stage freezes now
    // Sixteen frames in all, one before the flag and fifteen after it, are enough only if the
    // flash keeps counting while the enemy stands still.
    frames(15);
    EXPECT_FALSE(flashOf(e).IsPlaying());
    expectSameLook(looks(e), before);
}

TEST_F(HitFlashTest, TheFlashChangesNothingThePlayCounts) {
    // Twins hit alike, one without its flash: bones, states and timers must match.
    TarEnemy& flashing = spawn(game::TarEnemyGenerator::PathRed, -2, 3);
    TarEnemy& plain = spawn(game::TarEnemyGenerator::PathRed, 2, 3);
    // Switched off before the first frame, so this twin shows no flash but still takes the same
    // hits.
    flashOf(plain).setEnabled(false);
    gm->IsReady = true;
    frames(2);
    // Rigidbodies mark the bones here. Both enemies come from one template, so the same index in
    // both lists means the same bone.
    std::vector<Rigidbody*> bonesA, bonesB;
    flashing.gameObject().getComponentsInChildren<Rigidbody>(bonesA);
    plain.gameObject().getComponentsInChildren<Rigidbody>(bonesB);
    ASSERT_EQ(bonesA.size(), bonesB.size());
    // Until just before the dead reach their end (which would end the stage).
    for (int frame = 0; frame < 40 + 140; ++frame) {
        // Hits fall in frames 0, 20 and 40. With three lives the last one kills, and the 139
        // frames that follow compare the twins after death.
        if (frame % 20 == 0 && frame <= 40) {
            hit(flashing);
            hit(plain);
        }
        frames(1);
        ASSERT_EQ(flashing.GetStatus(), plain.GetStatus()) << "frame " << frame;
        ASSERT_EQ(flashing.GetTimer(), plain.GetTimer()) << "frame " << frame;
        // The twins stand at x = -2 and 2, so only z is compared for the root, and the bones are
        // compared in local space.
        ASSERT_EQ(flashing.transform().position().z, plain.transform().position().z) << "frame " << frame;
        for (size_t i = 0; i < bonesA.size(); ++i) {
            ASSERT_EQ(bonesA[i]->transform().localPosition(), bonesB[i]->transform().localPosition())
                << bonesA[i]->gameObject().name() << ", frame " << frame;
            ASSERT_EQ(bonesA[i]->transform().localRotation(), bonesB[i]->transform().localRotation())
                << bonesA[i]->gameObject().name() << ", frame " << frame;
        }
    }
    EXPECT_EQ(flashing.GetStatus(), TarEnemy::eStatus::Death) << "the third hit killed both";
}

TEST_F(HitFlashTest, HitsAndFlashesAllocateNothing) {
    std::vector<TarEnemy*> enemies;
    // The six stand at x = -5, -3 and so on up to 5, with so much life that none dies in either
    // volley.
    for (int i = 0; i < 6; ++i)
        enemies.push_back(&spawn(game::TarEnemyGenerator::PathRed, -5.0f + 2 * i, 1000));
    gm->IsReady = true;
    frames(2);
    const auto volley = [&] {
        for (int frame = 0; frame < 120; ++frame) {
            // The index goes round the six enemies, so each is hit every 20th frame: 120 / 6 = 20
            // hits in one volley.
            hit(*enemies[frame % enemies.size()]);
            frames(1);
        }
    };
    volley();  // the smoke pool grows to what a volley needs

    AllocationCounter::start();
    volley();
    // The count spans whole engine frames, so an allocation elsewhere in the update fails the test
    // as well as one in the flash.
    EXPECT_EQ(AllocationCounter::stop(), 0);
    // Two volleys of 20 hits take 40 lives from this enemy.
    EXPECT_EQ(enemies[0]->Life(), 1000 - 40) << "the hits counted";
}

}  // namespace
