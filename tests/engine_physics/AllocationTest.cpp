// Steady play allocates nothing: neither our layer nor Bullet underneath it.
#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "PhysicsFixture.h"
#include "engine/physics/BulletHeap.h"
#include "engine/physics/HingeJoint.h"
#include "tests/support/AllocationCounter.h"

namespace physics_test {
namespace {

/// Counts reports without storing anything.
class Counter : public engine::Component, public engine::PhysicsListener {
  public:
    int reports = 0;
    void onCollisionEnter(const engine::Collision& c) override {
        reports += static_cast<int>(c.contacts().size());
    }
    void onTriggerEnter(engine::Collider&) override { ++reports; }
    void onTriggerExit(engine::Collider&) override { ++reports; }
};

TEST_F(PhysicsTest, SteadyPlayAllocatesNothing) {
    ground();
    wall("Gate", Vec3(0, 1, 4), Vec3(4, 2, 0.1f), true).addComponent<Counter>();
    wall("Wall", Vec3(0, 1, 12), Vec3(8, 4, 0.1f)).addComponent<Counter>();
    for (int i = 0; i < 30; ++i) ball("Ball", Vec3(float(i % 6) - 3, 1 + float(i / 6), 8));
    std::vector<engine::Rigidbody*> arrows;
    for (int i = 0; i < 10; ++i) {
        arrows.push_back(&arrow("Arrow", Vec3(float(i) * 0.3f - 1.5f, 1, 0), Vec3(0, 0, 30)));
        arrows.back()->gameObject().addComponent<Counter>();
    }
    engine::GameObject& enemy = object("Enemy", Vec3(3, 0, 6));
    engine::GameObject& bone = object("Bone", Vec3(3, 1, 6), &enemy.transform());
    bone.addComponent<engine::Rigidbody>().setKinematic(true);
    bone.addComponent<engine::CapsuleCollider>();
    engine::GameObject& blast = object("Blast", Vec3(-3, 1, 6));
    auto& sphere = blast.addComponent<engine::SphereCollider>();
    sphere.setTrigger(true);
    std::vector<engine::Collider*> found;
    auto play = [&](int step) {
        for (size_t i = 0; i < arrows.size(); ++i) {
            if ((step + static_cast<int>(i) * 7) % 40 != 0) continue;
            arrows[i]->transform().setPosition(Vec3(float(i) * 0.3f - 1.5f, 1, 0));
            arrows[i]->setVelocity(Vec3(0, 0, 30));
        }
        enemy.transform().setPosition(Vec3(3, 0, 6 - 0.01f * float(step % 100)));
        sphere.setRadius(0.1f + 0.02f * float(step % 100));
        physics.overlapSphere(blast.transform().position(), sphere.radius(), found);
        physics.raycast(Vec3(0, 1, -1), engine::kForward, 20);
        physics.sphereCast(Vec3(0, 1, -1), 0.2f, engine::kForward, 20);
        physics.checkCapsule(Vec3(0, 0.2f, 8), Vec3(0, 1.5f, 8), 0.3f);
        steps(1);
    };
    for (int s = 0; s < 400; ++s) play(s);
    AllocationCounter::start();
    for (int s = 400; s < 800; ++s) play(s);
    EXPECT_EQ(AllocationCounter::stop(), 0);
    EXPECT_GT(world.find("Wall")->getComponent<Counter>()->reports, 0);
    EXPECT_GT(world.find("Gate")->getComponent<Counter>()->reports, 0);
}

TEST_F(PhysicsTest, PooledBodiesComingAndGoingAllocateNothing) {
    // Like a volley of pooled arrows: objects deactivated when they land and
    // activated again at the bow, some carrying a trigger on a child.
    ground();
    wall("Gate", Vec3(0, 1, 6), Vec3(6, 2, 0.1f), true);
    std::vector<engine::GameObject*> pool;
    for (int i = 0; i < 40; ++i) {
        engine::Rigidbody& rb = arrow("Arrow", Vec3(float(i % 8) - 4, 1, 0), Vec3(0, 0, 20));
        if (i % 4 == 0) {
            engine::GameObject& sensor = object("Sensor", Vec3(0), &rb.transform());
            sensor.addComponent<engine::SphereCollider>().setTrigger(true);
        }
        pool.push_back(&rb.gameObject());
    }
    auto play = [&](int step) {
        for (size_t i = 0; i < pool.size(); ++i) {
            engine::GameObject& o = *pool[i];
            const int phase = (step + static_cast<int>(i) * 3) % 30;
            if (phase == 0) o.setActive(false);
            if (phase != 10) continue;
            o.transform().setPosition(Vec3(float(i % 8) - 4, 1, 0));
            o.setActive(true);
            o.getComponent<engine::Rigidbody>()->setVelocity(Vec3(0, 0, 20));
        }
        steps(1);
    };
    for (int s = 0; s < 120; ++s) play(s);
    AllocationCounter::start();
    for (int s = 120; s < 360; ++s) play(s);
    EXPECT_EQ(AllocationCounter::stop(), 0);
    EXPECT_GT(engine::BulletHeap::cachedBlocks(), 0u);
}

TEST_F(PhysicsTest, PartsLeavingAndComingBackAllocateNothing) {
    // A body whose parts are switched off and on again while it stays, each
    // part in turn, within one step or across steps, as a pooled part given
    // back and taken again in the same frame would.
    ground();
    engine::GameObject& o = object("Compound", Vec3(0, 2, 0));
    std::vector<engine::BoxCollider*> parts;
    for (int i = 0; i < 4; ++i) {
        auto& box = o.addComponent<engine::BoxCollider>();
        box.setCenter(Vec3(static_cast<float>(i) - 1.5f, 0, 0));
        parts.push_back(&box);
    }
    o.addComponent<engine::Rigidbody>().setKinematic(true);
    auto play = [&](int step) {
        engine::BoxCollider& part = *parts[static_cast<size_t>(step / 3 % 4)];
        part.setEnabled(false);
        if (step % 3 != 0) part.setEnabled(true);
        steps(1);
    };
    // Each part goes and comes back once, across steps, before counting; then
    // the first time one does so within a step is counted too.
    for (size_t i = 0; i < parts.size(); ++i) {
        parts[i]->setEnabled(false);
        steps(1);
        parts[i]->setEnabled(true);
        steps(1);
    }
    AllocationCounter::start();
    for (int s = 0; s < 200; ++s) play(s);
    EXPECT_EQ(AllocationCounter::stop(), 0);
}

TEST_F(PhysicsTest, JointsAddedAndBrokenOverAndOverAllocateNothing) {
    // Like balls hooking onto a rope: a hinge added to a hanging body, broken
    // by lowering its break force, added again.
    engine::Rigidbody& rope = ball("Rope", Vec3(0, 6, 0));
    rope.setKinematic(true);
    std::vector<engine::Rigidbody*> weights;
    for (int i = 0; i < 8; ++i) weights.push_back(&ball("Weight", Vec3(float(i) * 1.5f - 6, 4, 0), false));
    auto play = [&](int step) {
        for (size_t i = 0; i < weights.size(); ++i) {
            engine::GameObject& w = weights[i]->gameObject();
            const int phase = (step + static_cast<int>(i) * 5) % 20;
            auto* hinge = w.getComponent<engine::HingeJoint>();
            if (phase == 0 && !hinge) {
                auto& added = w.addComponent<engine::HingeJoint>();
                added.setAnchor(Vec3(0, 1, 0));
                added.setConnectedBody(&rope);
            } else if (phase == 10 && hinge) {
                hinge->setBreakForce(0.001f);
                weights[i]->setVelocity(Vec3(0, -1, 0));
            }
        }
        steps(1);
    };
    for (int s = 0; s < 100; ++s) play(s);
    AllocationCounter::start();
    for (int s = 100; s < 300; ++s) play(s);
    EXPECT_EQ(AllocationCounter::stop(), 0);
}

TEST(BulletHeapTest, HandsOutAlignedBlocksAndReusesFreedOnes) {
    auto engine = std::make_unique<engine::Engine>();
    engine->service<engine::PhysicsWorld>();
    struct Case {
        size_t size;
        int alignment;
    };
    for (const Case c :
         {Case{1, 16}, Case{48, 16}, Case{200, 4}, Case{5000, 16}, Case{64, 64}, Case{3 << 20, 16}}) {
        SCOPED_TRACE(c.size);
        void* a = btAlignedAlloc(c.size, c.alignment);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % static_cast<std::uintptr_t>(c.alignment), 0u);
        std::memset(a, 0xab, c.size);
        btAlignedFree(a);
        void* b = btAlignedAlloc(c.size, c.alignment);
        if (c.alignment <= 16 && c.size < (1u << 20)) {
            EXPECT_EQ(a, b);
        }
        btAlignedFree(b);
    }
    // A block may outlive every world: it still goes back to the allocator that
    // made it, and only then is the memory given back.
    void* late = btAlignedAlloc(100, 16);
    engine.reset();
    EXPECT_GT(engine::BulletHeap::cachedBlocks(), 0u);
    std::memset(late, 0xcd, 100);
    btAlignedFree(late);
    EXPECT_EQ(engine::BulletHeap::cachedBlocks(), 0u);
}

}  // namespace
}  // namespace physics_test
