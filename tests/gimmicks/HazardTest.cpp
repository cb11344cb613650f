// Striking and rolling hazards knock runners out; the spike roller puffs smoke
// for the player's character only and damages hanging balls.

#include <string>

#include "GimmickFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/chara/CharaControl.h"
#include "game/core/ObjectPool.h"
#include "game/feedback/EffectManager.h"
#include "game/gimmicks/GmkPendSphere.h"
#include "game/gimmicks/GmkRollingRock.h"
#include "game/gimmicks/GmkSpikeCylinder.h"
#include "game/gimmicks/HazardStrike.h"

using namespace engine;
using game::CharaControl;
using game::GmkRollingRock;

namespace {

// The constructor lays out what the tests share: a smoke template, an EffectManager that hands it
// out and a long floor. The helpers then add runners and hazards by hand, collider by collider, so
// the radii and heights used in the distance sums below are set here and not in a prefab.
class HazardTest : public gimmicks_test::GimmickFixture {
  protected:
    HazardTest() {
        assets.write("Resources/Puff.json", R"({"name": "Puff"})");
        std::string error;
        puff = engine.assets().loadTemplate("Puff", error);
        EXPECT_TRUE(puff) << error;
        // The effect manager is given the same template that puffs() counts, so a puff it requests
        // shows up in that count.
        world.createObject("EffectManager").addComponent<game::EffectManager>().FxSmokeS_ = puff;
        GameObject& ground = world.createObject("Ground");
        ground.setLayer(layer("Ground"));
        // A box 1 high centred at y -0.5 has its top at y 0, and 80 long around Z 30 it spans Z
        // -10 to 70. Hazards and runners placed at y 0 rely on that surface.
        ground.transform().setPosition({0, -0.5f, 30});
        ground.addComponent<BoxCollider>().setSize({20, 1, 80});
    }

    /// A runner standing on the ground: dynamic capsule body with its character.
    CharaControl& runner(const char* layerName, Vec3 pos) {
        GameObject& obj = world.createObject(std::string("Runner") + layerName);
        obj.setLayer(layer(layerName));
        obj.transform().setPosition(pos);
        Rigidbody& rb = obj.addComponent<Rigidbody>();
        // With rotation frozen the capsule cannot topple, so a hit is judged against an upright
        // runner.
        rb.setFreezeRotation(true);
        CapsuleCollider& cap = obj.addComponent<CapsuleCollider>();
        cap.setRadius(0.3f);
        cap.setHeight(1.8f);
        // Half the height of 1.8, which puts the object's origin at the feet: a runner at y 0
        // stands on the ground instead of sinking into it.
        cap.setCenter({0, 0.9f, 0});
        CharaControl& c = obj.addComponent<CharaControl>();
        // The collider is linked by hand; the layer test passes this same pointer on to
        // HazardStrike::Hit.
        c.colli = &cap;
        return c;
    }
    /// A bare striking sphere (trigger, radius 0.6) at `pos`.
    GameObject& pendSphere(Vec3 pos) {
        GameObject& obj = world.createObject("PendSphere");
        obj.setLayer(layer("Obstacle"));
        obj.transform().setPosition(pos);
        SphereCollider& s = obj.addComponent<SphereCollider>();
        s.setRadius(0.6f);
        s.setTrigger(true);
        obj.addComponent<game::GmkPendSphere>();
        return obj;
    }
    // Builds a solid sphere that rests on the ground when placed at y 0.9, its own radius, plus a
    // child trigger with a radius 0.15 larger. The solid sphere alone would push a runner away at
    // its surface; the wider trigger overlaps the runner before that contact. The rock component
    // goes on last, when its body and both colliders exist.
    GmkRollingRock& rock(Vec3 pos) {
        GameObject& obj = world.createObject("Rock");
        obj.setLayer(layer("Obstacle"));
        obj.transform().setPosition(pos);
        obj.addComponent<Rigidbody>().setMass(60);
        obj.addComponent<SphereCollider>().setRadius(0.9f);
        GameObject& reach = world.createObject("Reach", &obj.transform());
        reach.setLayer(layer("Obstacle"));
        SphereCollider& r = reach.addComponent<SphereCollider>();
        r.setRadius(1.05f);
        r.setTrigger(true);
        return obj.addComponent<GmkRollingRock>();
    }
    /// Smoke puffs requested so far (each takes a pooled object; the pool only grows here).
    int puffs() const { return game::ObjectPool::instance()->pooledCount(*puff); }

    TemplateRef puff;
};

struct LayerCase {
    const char* layer;
    // Whether a strike on a runner in this layer must knock it out.
    bool struck;
};
// GoogleTest finds this by argument-dependent lookup and prints the layer name for a failing case;
// without it the struct would be shown as raw bytes.
void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.layer; }

class StrikeLayerTest : public HazardTest, public testing::WithParamInterface<LayerCase> {};

// Calls the strike directly with a runner's collider and a striker position, so no physics contact
// is involved. Each case has a CharaControl, which leaves the layer as the one thing that decides
// the result.
TEST_P(StrikeLayerTest, SphereKnocksOutRunnersInTheCharacterLayersFromTheMidpoint) {
    CharaControl& c = runner(GetParam().layer, {1, 0, 10});
    frames(2);
    const std::optional<Vec3> impact = game::HazardStrike::Hit(*c.colli, {3, 2, 12});
    EXPECT_EQ(impact.has_value(), GetParam().struck);
    EXPECT_EQ(c.IsAlive(), !GetParam().struck);
    if (impact) {
        // Runner origin (1, 0, 10) and striker (3, 2, 12) average to (2, 1, 11).
        EXPECT_TRUE(nearlyEqual(*impact, {2, 1, 11}));  // between the origins, not at the contact
        EXPECT_EQ(c.Status(), CharaControl::eStatus::Futtobi);
    }
}

INSTANTIATE_TEST_SUITE_P(Layers, StrikeLayerTest,
                         testing::Values(LayerCase{"Player", true}, LayerCase{"Npc", true},
                                         LayerCase{"CharaNoHit", true}, LayerCase{"Default", false},
                                         LayerCase{"Ball", false}),
                         [](const testing::TestParamInfo<LayerCase>& c) {
                             // The layer becomes part of the test's name, so it must be unique
                             // among the cases and hold just letters, digits or underscores.
                             return std::string(c.param.layer);
                         });

// Moves the sphere by its transform, as a swinging parent would. Radii 0.6 and 0.3 overlap once
// the centres are less than 0.9 apart, so from x -3 in steps of 0.2 the touch comes on the 11th
// step. A step is far smaller than the 1.8 wide overlap, so the sphere cannot jump across the
// runner between frames.
TEST_F(HazardTest, SwingingSphereKnocksOutTheRunnerItSweepsThrough) {
    CharaControl& c = runner("Npc", {0, 0, 10});
    GameObject& sphere = pendSphere({-3, 0.9f, 10});
    play();
    frames(5);
    // Guards the result: the runner must still be alive before the sweep, or the knockout could
    // not be credited to the sphere.
    ASSERT_TRUE(c.IsAlive());
    for (int f = 0; f < 30 && c.IsAlive(); ++f) {
        sphere.transform().translateWorld({0.2f, 0, 0});
        frames(1);
    }
    EXPECT_FALSE(c.IsAlive());
    EXPECT_EQ(c.Status(), CharaControl::eStatus::Futtobi);
}

TEST_F(HazardTest, BodiesWithoutACharacterInTheCharacterLayersPassUntouched) {
    GameObject& npcRunner = body("Npc", "Untagged", {0, 1, 5});  // no CharaControl
    // Placed right on the body, so the two overlap from the first frame on.
    GameObject& sphere = pendSphere({0, 1, 5});
    play();
    frames(5);
    EXPECT_TRUE(npcRunner.activeSelf());
    EXPECT_TRUE(sphere.activeSelf());
}

TEST_F(HazardTest, RockWaitsForActivationAndItsSleepThenRollsAlongZAtItsSpeed) {
    GmkRollingRock& r = rock({0, 0.9f, 5});
    r.sleep = 0.5f;
    play();
    frames(60);
    ASSERT_TRUE(r.rb);
    EXPECT_NEAR(r.rb->velocity().z, 0, 0.05f);  // waiting for its trigger
    r.Activate();
    // Stops 0.05 s short of the 0.5 s sleep, which counts from Activate and not from the 60 frames
    // before it.
    frames(framesFor(0.45f));
    EXPECT_NEAR(r.rb->velocity().z, 0, 0.05f);  // still asleep
    r.rb->setVelocity({1.5f, 0, 0});            // a sideways knock
    // The rest of the sleep passes in here, then the rock has nearly 3 s to reach its speed. The
    // sideways 1.5 has to be gone by then, since the rock holds its course along Z.
    frames(framesFor(3));
    EXPECT_NEAR(r.rb->velocity().z, r.speed, 0.2f);
    EXPECT_NEAR(r.rb->velocity().x, 0, 0.1f);
}

TEST_F(HazardTest, RockKnocksOutRunnersItCatchesUp) {
    CharaControl& slow = runner("Npc", {0, 0, 8});
    GmkRollingRock& r = rock({0, 0.9f, 2});
    // Set before play, so this rock needs no Activate call.
    r.active = true;
    r.speed = 8;  // faster than any runner
    play();
    // The rock starts 6 units behind, and the loop ends on the frame of the knockout; 4 s is just
    // the upper limit.
    for (int f = 0; f < framesFor(4) && slow.IsAlive(); ++f) frames(1);
    EXPECT_FALSE(slow.IsAlive());
}

TEST_F(HazardTest, RockRemovesItselfOnceTwoBelowTheSea) {
    gm->SeaHeight = -3;
    GmkRollingRock& r = rock({0, 0.9f, 75});  // rolls off the ground's far end at Z 70
    r.active = true;
    // A Ref turns false once its object is destroyed, so the loop can test it before each access.
    // Keeping the plain reference r in use would read a dead object.
    const Ref<GameObject> obj(&r.gameObject());
    play();
    bool sawBelowSea = false;
    for (int f = 0; f < framesFor(5) && obj; ++f) {
        // Read before the frame runs, because that frame may be the one that removes the rock. The
        // sea is at -3, so removal is due at -5 and the rock must be seen between the two.
        if (obj->transform().position().y < -3) sawBelowSea = true;
        frames(1);
    }
    EXPECT_TRUE(sawBelowSea);  // still there between the sea and 2 below it
    EXPECT_FALSE(obj);
}

TEST_F(HazardTest, SpikeRollerTurnsAlwaysAndPuffsSmokeOnlyForThePlayersCharacter) {
    GameObject& spike = world.createObject("Spike");
    spike.setLayer(layer("Obstacle"));
    spike.transform().setPosition({0, 0, 10});
    CapsuleCollider& drum = spike.addComponent<CapsuleCollider>();
    drum.setRadius(0.55f);
    drum.setHeight(2.2f);
    // Half the drum's height, so the drum stands on y 0 and a body at y 1 meets its side rather
    // than an end cap.
    drum.setCenter({0, 1.1f, 0});
    spike.addComponent<game::GmkSpikeCylinder>();
    frames(framesFor(1));  // not ready, turning anyway
    // One second takes forward from +Z to +X, a quarter turn, although play() was not called.
    EXPECT_TRUE(nearlyEqual(spike.transform().forward(), kRight, 1e-3f));

    // Sends a body at the drum from the side fromX lies on. It has 2 units to go at 3 per second,
    // so it arrives well within the second simulated here. It must be dynamic to collide, and
    // without gravity it stays level at y 1.
    auto push = [&](const char* layerName, float fromX) {
        GameObject& b = body(layerName, "Untagged", {fromX, 1, 10});
        Rigidbody* rb = b.getComponent<Rigidbody>();
        rb->setKinematic(false);
        rb->setUseGravity(false);
        rb->setVelocity({fromX > 0 ? -3.0f : 3.0f, 0, 0});
        frames(framesFor(1));
    };
    // The Npc goes first, so the count must still be 0 before the player's body adds its single
    // puff.
    push("Npc", 2);
    EXPECT_EQ(puffs(), 0);
    push("Player", -2);
    ASSERT_EQ(puffs(), 1);
    // The pooled object is found by the name given in the template's JSON.
    GameObject* smoke = world.find("Puff");
    ASSERT_NE(smoke, nullptr);
    // Level, and pointing from the roller into the character, which came from -X.
    const Vec3 dir = smoke->transform().forward();
    EXPECT_NEAR(dir.y, 0, 1e-3f);
    // For a level unit vector, x below -0.7 means within about 45 degrees of -X.
    EXPECT_LT(dir.x, -0.7f);
}

}  // namespace
