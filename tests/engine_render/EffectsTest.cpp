/*
 * Checks particles, trails, lines and the renderer's lists in an engine that has no window. Tests
 * set up components, step the engine by fixed frames of 1/60 second and then read counts, ages and
 * positions, so the expected numbers follow from the frames run. The settings of a particle system
 * are filled in before play is called. The last two tests look at the renderer itself: that it
 * draws nothing without a GPU, and that its lists match the enabled objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// Effects advance in a headless engine exactly as with a window.
class EffectsTest : public testing::Test {
  protected:
    void run(float seconds) {
        // Rounds to the nearest frame, because the division can land just under a whole number and
        // a plain cast would then lose a frame. For example, 0.6 seconds is 36 frames.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) engine.frame(kFrame);
    }
    // Clears playOnAwake so that switching the object off and on later does not start the system
    // by itself; the tests call play when they are ready.
    ParticleSystem& addSystem(Transform* parent = nullptr) {
        GameObject& o = world.createObject("Fx", parent);
        auto& ps = o.addComponent<ParticleSystem>();
        ps.playOnAwake = false;
        return ps;
    }
    Engine engine;
    // Must stay below engine, because members are initialised in the order they are declared and
    // this reference is taken from it.
    World& world = engine.world();
};

}  // namespace

TEST_F(EffectsTest, OneShotBurstPlaysUntilItsLastParticleDies) {
    ParticleSystem& ps = addSystem();
    ps.bursts = {{0, 12}};
    ps.duration = 0.5f;
    // Both ends of the range are equal, so all particles of the burst die together and the counts
    // below are exact.
    ps.startLifetime = Vec2(1.0f, 1.0f);
    ps.play();
    EXPECT_TRUE(ps.isPlaying());
    run(kFrame);
    EXPECT_EQ(ps.particleCount(), 12);
    // 37 frames have run by now, about 0.62 seconds: past the duration of 0.5 but short of the
    // lifetime of 1. The system emits no more, yet counts as playing while particles live.
    run(0.6f);  // past the cycle, the particles still live
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_EQ(ps.particleCount(), 12);
    // 67 frames make about 1.12 seconds, past the lifetime, so the last particle is gone and
    // playing ends with it.
    run(0.5f);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(EffectsTest, RateEmitsOverTheCycleAndLoopingNeverStops) {
    ParticleSystem& once = addSystem();
    once.rateOverTime = 30;
    once.duration = 1;
    // Five seconds outlast the first check at two seconds, so the count there is everything ever
    // emitted.
    once.startLifetime = Vec2(5, 5);
    ParticleSystem& loop = addSystem();
    loop.rateOverTime = 30;
    loop.looping = true;
    loop.bursts = {{0.25f, 5}};
    loop.startLifetime = Vec2(0.2f, 0.2f);
    once.play();
    loop.play();
    run(2);
    EXPECT_NEAR(once.particleCount(), 30, 1);  // 30 per second for the one second of the cycle
    // Six seconds in all, while a particle lives only 0.2: whatever is alive now was emitted
    // recently, which shows the loop still emits.
    run(4);
    EXPECT_TRUE(loop.isPlaying());
    EXPECT_GT(loop.particleCount(), 0);
}

TEST_F(EffectsTest, StopEndsPlayingAtOnceAndLetsParticlesFadeUnlessCleared) {
    ParticleSystem& ps = addSystem();
    ps.looping = true;
    ps.rateOverTime = 50;
    ps.startLifetime = Vec2(0.5f, 0.5f);
    ps.play();
    // Shorter than the lifetime of 0.5, so no particle has died yet when stop is called.
    run(0.3f);
    const int live = ps.particleCount();
    ASSERT_GT(live, 0);
    ps.stop();
    // Here stop ends playing at once although particles remain, unlike a cycle that runs out,
    // which counts as playing until the last one dies. isAlive still tells that something is left
    // to fade.
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.isAlive());
    run(kFrame);
    EXPECT_LE(ps.particleCount(), live);
    EXPECT_GT(ps.particleCount(), 0);
    // The second argument removes the particles at once; no frame runs before the count is read.
    ps.stop(true, true);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isAlive());
}

TEST_F(EffectsTest, SystemsOnChildrenFollowPlayAndStopAndDeactivationEndsThem) {
    ParticleSystem& parent = addSystem();
    ParticleSystem& child = addSystem(&parent.transform());
    parent.looping = child.looping = true;
    child.rateOverTime = 20;
    parent.play();
    EXPECT_TRUE(child.isPlaying());
    run(0.5f);
    EXPECT_GT(child.particleCount(), 0);
    parent.stop();
    EXPECT_FALSE(child.isPlaying());
    // Passing false plays only the parent, so the child that was stopped together with it must
    // stay stopped.
    parent.play(false);
    EXPECT_FALSE(child.isPlaying());

    child.play();
    // Both systems are playing here. Switching the parent's object off must end both and drop the
    // child's particles, so that an object taken from the pool again shows nothing from its last
    // use.
    parent.gameObject().setActive(false);  // given back to a pool
    parent.gameObject().setActive(true);
    EXPECT_FALSE(parent.isPlaying());
    EXPECT_FALSE(child.isPlaying());
    EXPECT_EQ(child.particleCount(), 0);
}

TEST_F(EffectsTest, PlayOnAwakeStartsWhenTheObjectIsEnabled) {
    GameObject& o = world.createObject("Fx");
    auto& ps = o.addComponent<ParticleSystem>();
    EXPECT_TRUE(ps.isPlaying());
}

TEST_F(EffectsTest, ParticlesAreTheSameInEveryRun) {
    // Each run has an engine of its own, so nothing carries over from one run to the next.
    auto positions = [](int seed) {
        Engine e;
        GameObject& o = e.world().createObject("Fx");
        auto& ps = o.addComponent<ParticleSystem>();
        // A new system starts playing when it is added, so it is stopped first and begins again
        // with its seed and burst in place.
        ps.stop();
        ps.seed = seed;
        ps.bursts = {{0, 20}};
        ps.gravityModifier = 1;
        ps.play();
        for (int i = 0; i < 30; ++i) e.frame(kFrame);
        std::vector<Vec3> out;
        for (const auto& p : ps.particles()) out.push_back(ps.worldPosition(p));
        return out;
    };
    const auto a = positions(7), b = positions(7), c = positions(8);
    ASSERT_EQ(a.size(), 20u);
    // Compared exactly, without tolerance: the same seed and the same frames must give identical
    // positions. Seed 8 then shows that the seed really has an effect.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(EffectsTest, TrailKeepsPointsForItsTimeAndStartsFreshWhenReEnabled) {
    GameObject& arrow = world.createObject("Arrow");
    auto& trail = arrow.addComponent<TrailRenderer>();
    trail.time = 0.5f;
    trail.minVertexDistance = 0.1f;
    for (int i = 0; i < 30; ++i) {
        // Each step of 0.2 is more than minVertexDistance, so every frame adds a point. After 30
        // frames the oldest is about 29 / 60 = 0.48 seconds old, just inside the trail's time.
        arrow.transform().setPosition(Vec3(0, 0, 0.2f * i));
        engine.frame(kFrame);
    }
    // Points older than half a second are gone: 30 frames moved, 30 points at most, 0.5 s worth kept.
    EXPECT_NEAR(trail.pointCount(), 30, 1);
    EXPECT_LT(trail.pointAge(0), 0.5f);
    trail.emitting = false;
    // With emitting off no points are added, while the old ones go on ageing until the trail is
    // empty.
    run(0.6f);
    EXPECT_EQ(trail.pointCount(), 0);

    trail.emitting = true;
    run(0.1f);
    EXPECT_EQ(trail.pointCount(), 1);  // standing still adds no points
    trail.setEnabled(false);
    arrow.transform().setPosition(Vec3(50, 0, 0));
    // Enabling again starts from nothing, and the first point comes with the next frame at the new
    // place. Otherwise the trail would draw a streak from where the arrow was before.
    trail.setEnabled(true);
    EXPECT_EQ(trail.pointCount(), 0);
    engine.frame(kFrame);
    ASSERT_EQ(trail.pointCount(), 1);
    EXPECT_EQ(trail.point(0), Vec3(50, 0, 0));
}

TEST_F(EffectsTest, TrailRingKeepsTheNewestPointsWhenFull) {
    GameObject& arrow = world.createObject("Arrow");
    auto& trail = arrow.addComponent<TrailRenderer>();
    // Long enough that no point dies of age here, so only the full ring can drop points.
    trail.time = 100;
    for (int i = 0; i < TrailRenderer::kMaxPoints + 10; ++i) {
        arrow.transform().setPosition(Vec3(0, 0, static_cast<float>(i)));
        engine.frame(kFrame);
    }
    EXPECT_EQ(trail.pointCount(), TrailRenderer::kMaxPoints);
    EXPECT_EQ(trail.point(trail.pointCount() - 1).z, TrailRenderer::kMaxPoints + 9);
    // The Z values run from 0 to kMaxPoints + 9. The ten oldest, 0 to 9, were overwritten, and
    // index 0 is still the oldest of those kept.
    EXPECT_EQ(trail.point(0).z, 10);
}

TEST_F(EffectsTest, LinePointsAreSetByIndexAndOutOfRangeIndicesAreLoggedAndIgnored) {
    std::vector<std::string> warnings;
    engine.log().setSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Warning) warnings.emplace_back(line);
    });
    GameObject& bow = world.createObject("Bow");
    bow.transform().setPosition(Vec3(1, 0, 0));
    auto& line = bow.addComponent<LineRenderer>();
    line.setPositionCount(3);
    line.setPosition(1, Vec3(0, 2, 0));
    // With three points the valid indices are 0 to 2, so 3 is one past the end. The call must
    // leave the count alone and log one warning that names the object.
    line.setPosition(3, Vec3(9));
    EXPECT_EQ(line.positionCount(), 3);
    EXPECT_EQ(line.position(1), Vec3(0, 2, 0));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Bow"), std::string::npos);
    line.useWorldSpace = false;
    // In local space the stored point (0, 2, 0) is moved by the bow's position (1, 0, 0).
    EXPECT_EQ(line.worldPosition(1), Vec3(1, 2, 0));
}

TEST_F(EffectsTest, HeadlessEngineDrawsNothingAndNeedsNoGl) {
    GameObject& cam = world.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.addComponent<Camera>();
    world.createObject("Box").addComponent<MeshRenderer>();
    engine.frame(kFrame);
    const Renderer& r = engine.service<Renderer>();
    EXPECT_FALSE(r.hasGpu());
    EXPECT_FALSE(r.stats().drewFrame);
    // The renderer is listed even without a GPU, so list handling can be tested headless.
    EXPECT_EQ(r.meshes().size(), 1u);
}

// Pooled objects switch on and off in any order; the renderer must draw each
// enabled one exactly once and forget every disabled or destroyed one.
TEST_F(EffectsTest, RendererListsFollowObjectsSwitchedOnAndOffInAnyOrder) {
    std::vector<GameObject*> objects;
    for (int i = 0; i < 40; ++i) {
        GameObject& o = world.createObject("Piece");
        o.addComponent<MeshRenderer>();
        o.addComponent<TrailRenderer>();
        objects.push_back(&o);
    }
    std::vector<bool> on(objects.size(), true);
    std::uint32_t bits = 12345;
    for (int round = 0; round < 200; ++round) {
        // A small fixed generator, so the order of switching is the same in every run. Unsigned
        // overflow wraps by definition, and the shift below drops the low bits, which repeat after
        // short cycles.
        bits = bits * 1664525u + 1013904223u;
        const size_t i = (bits >> 8) % objects.size();
        on[i] = !on[i];
        objects[i]->setActive(on[i]);
    }
    // Object 0 is destroyed, whatever state the rounds left it in, and a frame is run before the
    // lists are read. Its pointer must not be used afterwards, so the loop below skips it.
    world.destroy(*objects[0]);
    on[0] = false;
    engine.frame(kFrame);

    const Renderer& r = engine.service<Renderer>();
    for (size_t i = 0; i < objects.size(); ++i) {
        if (i == 0) continue;
        const auto* mesh = objects[i]->getComponent<MeshRenderer>();
        const auto* trail = objects[i]->getComponent<TrailRenderer>();
        EXPECT_EQ(std::count(r.meshes().begin(), r.meshes().end(), mesh), on[i] ? 1 : 0) << i;
        EXPECT_EQ(std::count(r.trails().begin(), r.trails().end(), trail), on[i] ? 1 : 0) << i;
    }
    const auto enabled = static_cast<size_t>(std::count(on.begin(), on.end(), true));
    // The totals catch what the counts per object cannot, such as an entry left behind by the
    // destroyed object.
    EXPECT_EQ(r.meshes().size(), enabled);
    EXPECT_EQ(r.trails().size(), enabled);
}
