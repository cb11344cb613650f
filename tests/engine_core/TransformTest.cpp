/*
 * Checks how transforms combine along a parent chain and how they report change. Placement tests
 * set local or world values on one object and read the result on another, with a small tolerance
 * for rounding. The version and counter tests compare numbers read before and after a change,
 * since what matters is whether they moved and not their absolute value.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace engine;

class TransformTest : public testing::Test {
  protected:
    Engine engine;
    World& world = engine.world();
};

// Compares by component, so a failure shows which axis is off.
static void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(TransformTest, ChildWorldPlacementFollowsParent) {
    GameObject& parent = world.createObject("parent");
    GameObject& child = world.createObject("child", &parent.transform());
    parent.transform().setPosition({1, 2, 3});
    parent.transform().setRotation(angleAxis(90, kUp));
    parent.transform().setLocalScale({2, 2, 2});
    child.transform().setLocalPosition({0, 0, 1});
    expectNear(child.transform().position(), {3, 2, 3});  // +Z local is +X world, scaled by 2
    expectNear(child.transform().forward(), kRight);
    expectNear(child.transform().lossyScale(), {2, 2, 2});
    // The inverse undoes translation, rotation and scale together, giving back the local position
    // set above.
    expectNear(parent.transform().inverseTransformPoint(child.transform().position()), {0, 0, 1});
    // A direction is turned but not scaled: the result has length 1 although the parent's scale is
    // 2.
    expectNear(parent.transform().transformDirection(kForward), kRight);
}

// The flag decides which placement survives. With true, the world position (0,0,2) stays and the
// local one becomes (0,0,2) - (5,0,0) = (-5,0,2). With false, the local position stays and the
// world one shifts by the parent.
TEST_F(TransformTest, ReparentKeepsOrKeepsNotTheWorldPlacement) {
    GameObject& a = world.createObject("a");
    GameObject& b = world.createObject("b");
    a.transform().setPosition({5, 0, 0});
    b.transform().setPosition({0, 0, 2});
    b.transform().setParent(&a.transform(), true);
    expectNear(b.transform().position(), {0, 0, 2});
    expectNear(b.transform().localPosition(), {-5, 0, 2});
    // Detaching with true makes the local position (0,0,2) again, so the next call has a known
    // value to carry under the parent at x = 5.
    b.transform().setParent(nullptr, true);
    b.transform().setParent(&a.transform(), false);
    expectNear(b.transform().position(), {5, 0, 2});
}

// Nothing is set on the child itself; its version has to reflect the move of its parent.
TEST_F(TransformTest, WorldVersionAdvancesWhenAnAncestorMoves) {
    GameObject& a = world.createObject("a");
    GameObject& b = world.createObject("b", &a.transform());
    const auto before = b.transform().worldVersion();
    a.transform().setPosition({1, 0, 0});
    EXPECT_GT(b.transform().worldVersion(), before);
}

TEST_F(TransformTest, EveryDescendantSeesEveryMoveHoweverReadsAndMovesInterleave) {
    // root -> arm -> hand, root -> leg. Parts read between moves are up to date
    // while others still are not; each read must see the latest placement and
    // a version different from the one read before the move.
    GameObject& root = world.createObject("root");
    GameObject& arm = world.createObject("arm", &root.transform());
    GameObject& hand = world.createObject("hand", &arm.transform());
    GameObject& leg = world.createObject("leg", &root.transform());
    arm.transform().setLocalPosition({0, 1, 0});
    hand.transform().setLocalPosition({0, 1, 0});
    leg.transform().setLocalPosition({0, -1, 0});
    Transform* const parts[] = {&arm.transform(), &hand.transform(), &leg.transform()};
    std::uint64_t seen[3] = {};
    // Reading all versions once first brings the parts up to date, so the first move starts from a
    // known state.
    for (int i = 0; i < 3; ++i) seen[i] = parts[i]->worldVersion();
    const struct {
        const char* name;
        int readFirst;  // the part read after the first move, -1 for none
    } cases[] = {{"nothing read between", -1},
                 {"arm read between", 0},
                 {"hand read between", 1},
                 {"leg read between", 2}};
    float x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        root.transform().setPosition({x += 1, 0, 0});
        if (c.readFirst >= 0) {
            EXPECT_NE(parts[c.readFirst]->worldVersion(), seen[c.readFirst]);
            // Storing the version read here makes the loop below demand another change from the
            // second move, even for the part that was just refreshed.
            seen[c.readFirst] = parts[c.readFirst]->worldVersion();
        }
        root.transform().setPosition({x += 1, 0, 0});
        arm.transform().setLocalRotation(kIdentity);  // a second change below the root
        // Heights add up along the chain: arm 1, hand 1 + 1 = 2, leg -1. The root moves along x
        // alone, so these hold in all cases.
        const float heights[] = {1, 2, -1};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NE(parts[i]->worldVersion(), seen[i]) << i;
            seen[i] = parts[i]->worldVersion();
            // Reading must not advance the version, or callers comparing versions would see
            // changes that never happened.
            EXPECT_EQ(parts[i]->worldVersion(), seen[i]) << "unchanged since the read, " << i;
            expectNear(parts[i]->position(), {x, heights[i], 0});
        }
    }
}

TEST_F(TransformTest, FindWalksChildPaths) {
    GameObject& root = world.createObject("root");
    GameObject& arm = world.createObject("Arm", &root.transform());
    GameObject& hand = world.createObject("Hand", &arm.transform());
    EXPECT_EQ(root.transform().find("Arm"), &arm.transform());
    EXPECT_EQ(root.transform().find("Arm/Hand"), &hand.transform());
    // Each path segment is looked up among direct children, so a grandchild is not found by its
    // bare name.
    EXPECT_EQ(root.transform().find("Hand"), nullptr);
    EXPECT_EQ(&hand.transform().root(), &root.transform());
}

// Turning about world up adds to the yaw and leaves the pitch of 20 alone: -19.5 + 10 = -9.5,
// reported as 350.5 because angles come back in the 0 to 360 range. Composing on the local side
// would turn about the tilted axis and disturb the pitch.
TEST_F(TransformTest, RotateWorldComposesOnTheWorldSide) {
    GameObject& o = world.createObject("o");
    o.transform().setEulerAngles({20, -19.5f, 0});
    o.transform().rotateWorld(kUp, 10);
    const Vec3 e = o.transform().eulerAngles();
    EXPECT_NEAR(e.x, 20, 1e-3f);
    EXPECT_NEAR(e.y, 350.5f, 1e-3f);
}

// One change to try and whether it should advance each counter. The plain function pointer accepts
// lambdas without captures, so a case works solely on the two transforms it is given.
struct ChangeCase {
    const char* name;
    void (*apply)(Transform& t, Transform& other);
    bool hierarchy;
    bool scale;
};

// Re-parenting is expected to advance the scale counter as well, because a new parent can alter
// the world scale even when the local one stays. Setting a value that is already in place advances
// neither.
TEST_F(TransformTest, ChangeCountersAdvanceOnlyOnReparentingAndRescaling) {
    const ChangeCase cases[] = {
        {"re-parent", [](Transform& t, Transform& o) { t.setParent(&o); }, true, true},
        {"re-parent, local kept", [](Transform& t, Transform& o) { t.setParent(&o, false); }, true, true},
        {"same parent", [](Transform& t, Transform&) { t.setParent(nullptr); }, false, false},
        {"parent cycle refused", [](Transform& t, Transform& o) { o.setParent(&t), t.setParent(&o); }, true,
         true},
        {"rescale",
         [](Transform& t, Transform&) {
             t.setLocalScale({2, 1, 1});
         },
         false, true},
        {"same scale",
         [](Transform& t, Transform&) {
             t.setLocalScale({1, 1, 1});
         },
         false, false},
        {"move",
         [](Transform& t, Transform&) {
             t.setPosition({1, 2, 3}), t.setLocalPosition({0, 1, 0});
         },
         false, false},
        {"rotate",
         [](Transform& t, Transform&) { t.setRotation(angleAxis(30, kUp)), t.rotateWorld(kRight, 10); },
         false, false},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& t = world.createObject("t").transform();
        Transform& other = world.createObject("other").transform();
        // The counters are static and shared by all transforms, so the test compares differences.
        // They are read after both objects exist, which keeps creation out of the count.
        const std::uint64_t hierarchy = Transform::hierarchyChanges();
        const std::uint64_t scale = Transform::scaleChanges();
        c.apply(t, other);
        // A refused cycle still counts the re-parenting that went before it, once.
        const std::uint64_t expected = c.hierarchy ? 1 : 0;
        EXPECT_EQ(Transform::hierarchyChanges() - hierarchy, expected);
        EXPECT_EQ(Transform::scaleChanges() - scale, c.scale ? 1u : 0u);
    }
}
