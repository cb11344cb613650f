// Keeping the simulation in line with the scene: compound bodies, destroy, deactivate, re-parent,
// transforms moved by code, pooled objects and colliders resized at run time.

#include <algorithm>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// Tells whether the ray's reported hit, within 50 units, belongs to an object of this name. False
// means either that nothing was hit or that something else was, so a negative check doesn't prove
// the path is empty. Triggers count as hits here: the gate and blast tests below find theirs this
// way.
bool hits(engine::PhysicsWorld& physics, Vec3 from, Vec3 dir, const char* name) {
    const auto hit = physics.raycast(from, dir, 50);
    return hit && hit->collider->gameObject().name() == name;
}

TEST_F(PhysicsTest, CollidersOnDescendantsFormOneBodyWithTheNearestRigidbody) {
    ground();
    engine::GameObject& root = object("Cart", Vec3(0, 2, 0));
    auto& rb = root.addComponent<engine::Rigidbody>();
    engine::GameObject& left = object("Left", Vec3(-1, 2, 0), &root.transform());
    left.addComponent<engine::BoxCollider>().setSize(Vec3(0.5f));
    engine::GameObject& right = object("Right", Vec3(1, 2, 0), &root.transform());
    right.addComponent<engine::BoxCollider>().setSize(Vec3(0.5f));
    engine::GameObject& rider = object("Rider", Vec3(1, 3, 0), &right.transform());
    // The rider has a body of its own, so its collider must belong to that one although the cart's
    // body is further up the same chain. Being kinematic, it doesn't fall by itself.
    auto& riderBody = rider.addComponent<engine::Rigidbody>();
    riderBody.setKinematic(true);
    rider.addComponent<engine::SphereCollider>().setRadius(0.2f);
    seconds(2);
    // Each box is 0.5 high, so its centre rests at y = 0.25.
    EXPECT_NEAR(left.transform().position().y, 0.25f, 0.03f);
    EXPECT_NEAR(right.transform().position().y, 0.25f, 0.03f);  // both ends land: one rigid body
    EXPECT_EQ(left.getComponent<engine::Collider>()->attachedRigidbody(), &rb);
    EXPECT_EQ(rider.getComponent<engine::Collider>()->attachedRigidbody(), &riderBody);
}

TEST_F(PhysicsTest, DestroyingTheRigidbodyLeavesItsCollidersStatic) {
    engine::GameObject& root = object("Crate", Vec3(0, 0, 5));
    auto& rb = root.addComponent<engine::Rigidbody>();
    // Without gravity the crate stays at z = 5, where the rays further down look for it.
    rb.setUseGravity(false);
    root.addComponent<engine::BoxCollider>();
    steps(1);
    // Only the body is destroyed here, and the object and its box live on. The step that follows
    // lets the simulation take up the change before the collider is asked for its body.
    world.destroy(rb);
    steps(1);
    EXPECT_EQ(root.getComponent<engine::Collider>()->attachedRigidbody(), nullptr);
    EXPECT_TRUE(hits(physics, Vec3(0), engine::kForward, "Crate"));
    world.destroy(root);
    steps(1);
    EXPECT_FALSE(physics.raycast(Vec3(0), engine::kForward, 50));
}

TEST_F(PhysicsTest, TriggerRidingABodyStandsAloneWhileTheBodyIsAwayAndRidesItAgainAfter) {
    engine::GameObject& cart = object("Cart", Vec3(0, 5, 0));
    cart.addComponent<engine::BoxCollider>();
    auto& rb = cart.addComponent<engine::Rigidbody>();
    rb.setUseGravity(false);
    // Builds a trigger sphere as a child of the cart, so that it belongs to the cart's body while
    // that body is enabled.
    auto sensor = [&](const char* name, Vec3 at) -> engine::Collider& {
        auto& zone = object(name, at, &cart.transform()).addComponent<engine::SphereCollider>();
        zone.setTrigger(true);
        return zone;
    };
    engine::Collider& zone = sensor("Sensor", Vec3(0, 5, 2));
    engine::Collider& spare = sensor("Spare", Vec3(0, 5, -2));
    std::vector<engine::Collider*> found;
    // Looks for the zone itself among the colliders near its centre. The query sphere is 0.1 wide
    // in radius and 2 units from the cart's centre, well clear of the cart's own box.
    auto zoneIsThere = [&] {
        physics.overlapSphere(Vec3(0, 5, 2), 0.1f, found);
        return std::find(found.begin(), found.end(), &zone) != found.end();
    };
    steps(1);
    EXPECT_EQ(zone.attachedRigidbody(), &rb);
    EXPECT_EQ(spare.attachedRigidbody(), &rb);
    world.destroy(spare.gameObject());  // a rider that dies is gone from its body's list
    steps(1);
    // A disabled body must release its trigger without taking it out of the world: the zone then
    // has no body, yet queries still find it. Destroying the body further down must have the same
    // result.
    rb.setEnabled(false);
    steps(1);
    EXPECT_EQ(zone.attachedRigidbody(), nullptr);
    EXPECT_TRUE(zoneIsThere());
    rb.setEnabled(true);
    steps(1);
    EXPECT_EQ(zone.attachedRigidbody(), &rb);
    world.destroy(rb);
    steps(1);
    EXPECT_EQ(zone.attachedRigidbody(), nullptr);
    EXPECT_TRUE(zoneIsThere());
}

TEST_F(PhysicsTest, DeactivatedObjectsLeaveTheWorldAndComeBackWhereThePoolPutsThem) {
    ground();
    engine::Rigidbody& rb = ball("Pooled", Vec3(0, 3, 5));
    seconds(0.3f);
    rb.gameObject().setActive(false);
    EXPECT_FALSE(physics.raycast(Vec3(0, 0.5f, 0), engine::kForward, 50, engine::kAllLayers));
    steps(3);
    // The pool places it, activates it and restarts it.
    rb.gameObject().transform().setPosition(Vec3(3, 4, 0));
    rb.gameObject().setActive(true);
    // Before it was put away the ball had been falling for 0.3 s, at nearly 3 units per second.
    // Clearing the velocity makes the next step start from rest, which the expected height relies
    // on.
    rb.setVelocity(Vec3(0));
    steps(1);
    EXPECT_NEAR(rb.position().x, 3, 1e-4f);
    // The velocity is updated before the position: after one step it is 9.81 * 0.02 = 0.196, and
    // the ball moves 0.196 * 0.02 = 0.0039 down to about 3.9961. The tolerance of 0.001 is tight
    // enough to notice a different order.
    EXPECT_NEAR(rb.position().y, 4 - 9.81f * 0.02f * 0.02f, 1e-3f);  // one step of falling from rest
    EXPECT_TRUE(hits(physics, Vec3(3, 3.95f, -2), engine::kForward, "Pooled"));
}

TEST_F(PhysicsTest, KinematicBonesFollowTheirRootMovedByCode) {
    engine::GameObject& enemy = object("Enemy", Vec3(0));
    engine::GameObject& bone = object("Bone", Vec3(0, 1, 0), &enemy.transform());
    auto& rb = bone.addComponent<engine::Rigidbody>();
    rb.setKinematic(true);
    bone.addComponent<engine::CapsuleCollider>().setRadius(0.2f);
    // Only the root is moved, and the bone has to follow through its parent. After ten rounds it
    // is at z = -1, so a ray across at that depth finds it and one at its old depth of z = 0
    // doesn't.
    for (int i = 1; i <= 10; ++i) {
        enemy.transform().setPosition(Vec3(0, 0, -0.1f * i));
        steps(1);
    }
    EXPECT_TRUE(hits(physics, Vec3(-3, 1, -1), engine::kRight, "Bone"));
    EXPECT_FALSE(hits(physics, Vec3(-3, 1, 0), engine::kRight, "Bone"));
    rb.setKinematic(false);  // the animator lets go: the bone drops on its own
    // There is no ground in this scene. Half a second of free fall is about 1.25 units, which
    // takes the bone from y = 1 to below zero.
    seconds(0.5f);
    EXPECT_LT(bone.transform().position().y, 0);
}

TEST_F(PhysicsTest, StaticColliderMovedByCodeIsFoundAtItsNewPlace) {
    engine::GameObject& gate = wall("Gate", Vec3(0, 0, 5), Vec3(2, 2, 0.1f), true);
    steps(1);
    gate.transform().setPosition(Vec3(10, 0, 5));
    // The step carries the new transform into the simulation. Both places are then checked, since
    // a collider left behind at the old one would be as wrong as one missing from the new one.
    steps(1);
    EXPECT_TRUE(hits(physics, Vec3(10, 0, 0), engine::kForward, "Gate"));
    EXPECT_FALSE(hits(physics, Vec3(0, 0, 0), engine::kForward, "Gate"));
}

TEST_F(PhysicsTest, ReparentedColliderJoinsItsNewBody) {
    engine::GameObject& cart = object("Cart", Vec3(0, 5, 0));
    auto& rb = cart.addComponent<engine::Rigidbody>();
    rb.setUseGravity(false);
    cart.addComponent<engine::SphereCollider>();
    engine::GameObject& loose = wall("Plank", Vec3(0, 5, 2), Vec3(0.5f));
    steps(1);
    EXPECT_EQ(loose.getComponent<engine::Collider>()->attachedRigidbody(), nullptr);
    // Passing true keeps the plank where it is in the world, at y = 5 and z = 2, so the ray below
    // can count on that place after the cart has moved.
    loose.transform().setParent(&cart.transform(), true);
    steps(1);
    EXPECT_EQ(loose.getComponent<engine::Collider>()->attachedRigidbody(), &rb);
    rb.setVelocity(Vec3(1, 0, 0));
    seconds(1);
    EXPECT_NEAR(loose.transform().position().x, 1, 0.05f);
    // The ray comes from the +Z side, where the plank at z = 2 stands in front of the cart's own
    // sphere at z = 0.
    EXPECT_TRUE(hits(physics, Vec3(1, 5, 5), -engine::kForward, "Plank"));
    // The cart goes on towards x = 2 during the next second. The plank must stay at x = 1, with no
    // body and no share in that motion.
    loose.transform().setParent(nullptr, true);
    seconds(1);
    EXPECT_EQ(loose.getComponent<engine::Collider>()->attachedRigidbody(), nullptr);
    EXPECT_NEAR(loose.transform().position().x, 1, 0.05f);  // left behind
}

TEST_F(PhysicsTest, AncestorRescaledAfterStepsOfPlainMovesResizesTheCollider) {
    engine::GameObject& holder = object("Holder", Vec3(0, 5, 0));
    engine::GameObject& crate = wall("Crate", Vec3(0, 5, 0), Vec3(1));
    crate.transform().setParent(&holder.transform(), true);
    for (int i = 1; i <= 5; ++i) {
        holder.transform().setPosition(Vec3(0.1f * i, 5, 0));  // moves only: nothing re-parented or re-scaled
        steps(1);
    }
    // The holder is at x = 0.5 and the crate is 1 wide, so it spans x = 0 to 1 and the ray at 1.4
    // misses. Scaled by 3 it spans -1 to 2, and the same ray hits.
    EXPECT_FALSE(hits(physics, Vec3(1.4f, 5, -5), engine::kForward, "Crate"));
    holder.transform().setLocalScale(Vec3(3));
    steps(1);
    EXPECT_TRUE(hits(physics, Vec3(1.4f, 5, -5), engine::kForward, "Crate"));
    // At x = 0.6 the unscaled crate would end at 1.1 and the ray would miss again, so this hit
    // shows that a plain move keeps the scaled size.
    holder.transform().setPosition(Vec3(0.6f, 5, 0));
    steps(1);
    EXPECT_TRUE(hits(physics, Vec3(1.4f, 5, -5), engine::kForward, "Crate"));  // the new size stays
}

TEST_F(PhysicsTest, SphereRadiusGrowsAtRunTime) {
    engine::GameObject& blast = object("Blast", Vec3(0));
    auto& sphere = blast.addComponent<engine::SphereCollider>();
    sphere.setTrigger(true);
    sphere.setRadius(0.1f);
    auto& blastLog = blast.addComponent<Recorder>();
    engine::Rigidbody& target = ball("Target", Vec3(2, 0, 0), false);
    target.setKinematic(true);
    std::vector<engine::Collider*> found;
    // The target's near side is at x = 2 - 0.5 = 1.5. The radius grows from 0.1 by 0.1 per step,
    // reaching 1.5 in the 14th round and 1.6 in the 15th, so the enter is expected about there.
    // The limit of 20 rounds ends the loop if no report comes.
    for (int i = 0; i < 20 && blastLog.enters.empty(); ++i) {
        sphere.setRadius(sphere.radius() + 0.1f);
        steps(1);
    }
    EXPECT_EQ(blastLog.enters, std::vector<std::string>{"Target"});
    EXPECT_NEAR(sphere.radius(), 1.6f, 0.15f);
    EXPECT_TRUE(hits(physics, Vec3(-5, 0, 0), engine::kRight, "Blast"));
}

TEST_F(PhysicsTest, DisabledColliderStopsCollidingAndQueriesSkipIt) {
    ground();
    engine::Rigidbody& rb = ball("Ball", Vec3(0, 0.5f, 0));
    seconds(0.5f);
    // The query right after this runs with no step in between, so disabling a collider has to
    // reach queries at once. The ball resting on it must then start to fall.
    world.find("Ground")->getComponent<engine::Collider>()->setEnabled(false);
    EXPECT_FALSE(hits(physics, Vec3(0, -0.5f, -5), engine::kForward, "Ground"));
    seconds(0.5f);
    EXPECT_LT(rb.position().y, 0);
}

TEST_F(PhysicsTest, PartsDetachedAnywhereLeaveTheOthersFoundAsThemselves) {
    // Six boxes in a row on one kinematic body; parts go away from the middle,
    // the front and the back, and come back. A ray down onto each box must
    // report that box, or nothing once it is gone.
    engine::GameObject& row = object("Row", Vec3(0));
    std::vector<engine::BoxCollider*> boxes;
    for (int i = 0; i < 6; ++i) {
        auto& box = row.addComponent<engine::BoxCollider>();
        // The boxes are 2 units apart, so each ray comes down on one box, and a wrong owner can't
        // be put down to a near miss.
        box.setCenter(Vec3(static_cast<float>(i) * 2, 0, 0));
        boxes.push_back(&box);
    }
    row.addComponent<engine::Rigidbody>().setKinematic(true);
    const struct {
        const char* name;
        std::vector<int> off;
    } cases[] = {{"all there", {}},
                 {"middle one gone", {2}},
                 {"first and last gone", {0, 5}},
                 {"every other gone", {1, 3, 5}},
                 {"all back", {}},
                 {"all but one gone", {0, 1, 2, 4, 5}}};
    // The cases run on the same body, each starting from the state the last one left, so their
    // order matters. Going from {0, 5} to {1, 3, 5}, for example, box 0 comes back, 1 and 3 leave,
    // and 5 stays away, all before a single step.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 6; ++i)
            boxes[static_cast<size_t>(i)]->setEnabled(std::find(c.off.begin(), c.off.end(), i) ==
                                                      c.off.end());
        steps(1);
        for (int i = 0; i < 6; ++i) {
            const bool gone = std::find(c.off.begin(), c.off.end(), i) != c.off.end();
            const auto hit = physics.raycast(Vec3(static_cast<float>(i) * 2, 5, 0), -engine::kUp, 10);
            ASSERT_EQ(hit.has_value(), !gone) << i;
            if (hit) {
                // The collider is compared by address, because the six boxes share one object and
                // its name couldn't tell them apart.
                EXPECT_EQ(hit->collider, boxes[static_cast<size_t>(i)]) << i;
            }
        }
    }
}

TEST_F(PhysicsTest, ServiceOutlivedByComponentsLeavesThemSafe) {
    auto engine2 = std::make_unique<engine::Engine>();
    engine::GameObject& o = engine2->world().createObject("Lonely");
    o.addComponent<engine::SphereCollider>();
    o.addComponent<engine::Rigidbody>();
    // The frame is longer than one physics step, so the components have been through the
    // simulation before everything is torn down. Reaching the end without a crash is the whole
    // check.
    engine2->frame(0.05f);
    engine2.reset();  // world first, then the service: no dangling calls either way
    SUCCEED();
}

}  // namespace
}  // namespace physics_test
