// Queries: ray cast, sphere cast, capsule check and sphere overlap with layer masks and the trigger choice.

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::QueryTriggers;

// The three walls stand one behind the other along +Z, each on its own layer, so the name of the
// first hit tells which of them the mask and the trigger choice let through. Their front faces lie
// at centre Z less half the thickness: Gate at 1.95, Near at 2.9 and Far at 5.9. Tests that need
// free space place their own objects beside or beyond these.
class QueryTest : public PhysicsTest {
  protected:
    void SetUp() override {
        wall("Near", Vec3(0, 0, 3), Vec3(2, 2, 0.2f)).setLayer(layer("Obstacle"));
        // The gate is the only trigger and stands in front of Near, so a query that treats
        // triggers wrongly names a different wall instead of passing by chance.
        wall("Gate", Vec3(0, 0, 2), Vec3(2, 2, 0.1f), true).setLayer(layer("Gimmick"));
        wall("Far", Vec3(0, 0, 6), Vec3(2, 2, 0.2f)).setLayer(layer("Target"));
    }
    unsigned mask(std::initializer_list<std::string_view> names) const { return world.layers().mask(names); }
};

TEST_F(QueryTest, RaycastReportsClosestHitWithPointNormalDistanceAndCollider) {
    // The direction has length 2 on purpose: the distance must still come out in world units, 2.9
    // to the front face, and not 1.45 as a multiple of the direction. Ignoring triggers lets the
    // ray pass the gate at 1.95.
    const auto hit =
        physics.raycast(Vec3(0, 0.5f, 0), Vec3(0, 0, 2), 100, engine::kAllLayers, QueryTriggers::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Near");
    // Walls carry no body, so a hit on one must report a null rigidbody.
    EXPECT_EQ(hit->rigidbody, nullptr);
    EXPECT_NEAR(hit->distance, 2.9f, 1e-3f);
    EXPECT_TRUE(engine::nearlyEqual(hit->point, Vec3(0, 0.5f, 2.9f), 1e-3f));
    EXPECT_TRUE(engine::nearlyEqual(hit->normal, -engine::kForward, 1e-3f));
}

struct MaskCase {
    const char* name;
    std::vector<std::string_view> layers;
    QueryTriggers triggers;
    const char* expected;  // nullptr: no hit
};

// Runs the same table of cases through the ray and the sphere cast, against the walls that the
// inherited SetUp builds afresh for each case.
class QueryMaskTest : public QueryTest, public ::testing::WithParamInterface<MaskCase> {
  protected:
    // Sets one bit per layer index by hand, so these cases check the mask layout without going
    // through the mask() helper of the layer table.
    unsigned caseMask() const {
        unsigned m = 0;
        for (std::string_view n : GetParam().layers) m |= 1u << world.layers().layerIndex(n);
        return m;
    }
};

TEST_P(QueryMaskTest, RaycastHonoursMaskAndTriggers) {
    const auto hit = physics.raycast(Vec3(0, 0.5f, 0), engine::kForward, 10, caseMask(), GetParam().triggers);
    if (!GetParam().expected) {
        EXPECT_FALSE(hit);
        return;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), GetParam().expected);
}

// The sphere spans Y 0.2 to 0.8, inside the walls' -1 to 1, so it meets the same walls in the same
// order as the ray and the table of expected names serves both.
TEST_P(QueryMaskTest, SphereCastHonoursMaskAndTriggers) {
    const auto hit =
        physics.sphereCast(Vec3(0, 0.5f, 0), 0.3f, engine::kForward, 10, caseMask(), GetParam().triggers);
    if (!GetParam().expected) {
        EXPECT_FALSE(hit);
        return;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), GetParam().expected);
}

// With all three layers in the mask, Collide stops at the gate (1.95) and Ignore goes on to Near
// (2.9). OnlyTarget must pass through both nearer walls to reach Far. The last two cases expect no
// hit: one masks in only the ignored trigger, the other a layer that none of the walls is on.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueryMaskTest,
    ::testing::Values(
        MaskCase{"AllWithTriggers", {"Obstacle", "Gimmick", "Target"}, QueryTriggers::Collide, "Gate"},
        MaskCase{"AllWithoutTriggers", {"Obstacle", "Gimmick", "Target"}, QueryTriggers::Ignore, "Near"},
        MaskCase{"OnlyTarget", {"Target"}, QueryTriggers::Collide, "Far"},
        MaskCase{"OnlyGimmickIgnored", {"Gimmick"}, QueryTriggers::Ignore, nullptr},
        MaskCase{"Nothing", {"Ground"}, QueryTriggers::Collide, nullptr}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(QueryTest, SphereCastHitsAtTheSphereSurface) {
    const auto hit = physics.sphereCast(Vec3(0, 0.5f, 0), 0.5f, engine::kForward, 10, mask({"Obstacle"}));
    ASSERT_TRUE(hit);
    // The distance is how far the centre travels: 2.9 to the face less the radius 0.5 gives 2.4.
    // The point is the contact on the wall, so its Z stays 2.9.
    EXPECT_NEAR(hit->distance, 2.4f, 1e-2f);
    EXPECT_NEAR(hit->point.z, 2.9f, 1e-2f);
    EXPECT_TRUE(engine::nearlyEqual(hit->normal, -engine::kForward, 1e-2f));
}

TEST_F(QueryTest, CapsuleCheckHonoursMaskAndTriggers) {
    // A capsule standing inside the gate, reaching into nothing else.
    const Vec3 bottom(0, -0.5f, 2), top(0, 0.5f, 2);
    // The two points are the centres of the end spheres, not the tips. With radius 0.2 the capsule
    // covers Z 1.8 to 2.2, around the gate and well short of Near at 2.9.
    EXPECT_TRUE(physics.checkCapsule(bottom, top, 0.2f, mask({"Gimmick"}), QueryTriggers::Collide));
    EXPECT_FALSE(physics.checkCapsule(bottom, top, 0.2f, mask({"Gimmick"}), QueryTriggers::Ignore));
    EXPECT_FALSE(physics.checkCapsule(bottom, top, 0.2f, mask({"Obstacle", "Target"})));
    // Lying along Z, long enough to reach the near wall.
    EXPECT_TRUE(physics.checkCapsule(Vec3(0, 0, 2.3f), Vec3(0, 0, 2.75f), 0.2f, mask({"Obstacle"})));
    // The far end reaches 2.65 + 0.2 = 2.85 and stops short of the face at 2.9, while the capsule
    // above reaches 2.75 + 0.2 = 2.95 and touches it.
    EXPECT_FALSE(physics.checkCapsule(Vec3(0, 0, 2.3f), Vec3(0, 0, 2.65f), 0.2f, mask({"Obstacle"})));
}

TEST_F(QueryTest, OverlapSphereListsEveryColliderOnceByInstanceId) {
    engine::Rigidbody& a = ball("A", Vec3(0, 0, 4), false);
    engine::GameObject& b = object("B", Vec3(0, 0, 4.7f));
    b.addComponent<engine::SphereCollider>().setRadius(0.2f);
    b.addComponent<engine::SphereCollider>().setRadius(0.3f);
    std::vector<engine::Collider*> found;
    // The sphere covers Z 1.5 to 6.5 and so takes in the three walls, A and both colliders of B.
    // Results are per collider, not per object, which is why B counts twice.
    EXPECT_EQ(physics.overlapSphere(Vec3(0, 0, 4), 2.5f, found), 6u);
    // Strictly rising ids prove two things at once: the order is fixed, and no collider is listed
    // twice.
    for (size_t i = 1; i < found.size(); ++i) EXPECT_LT(found[i - 1]->instanceId(), found[i]->instanceId());
    EXPECT_EQ(physics.overlapSphere(Vec3(0, 0, 4), 2.5f, found, engine::kAllLayers, QueryTriggers::Ignore),
              5u);
    EXPECT_EQ(physics.overlapSphere(Vec3(0, 0, 4), 2.5f, found, mask({"Default"})), 3u);
    // The small sphere ends at Z 4.2, while B's larger collider begins at 4.7 - 0.3 = 4.4, so only
    // A is left.
    ASSERT_EQ(physics.overlapSphere(Vec3(0, 0, 4), 0.2f, found), 1u);
    EXPECT_EQ(found[0]->gameObject().name(), "A");
    EXPECT_EQ(found[0]->attachedRigidbody(), &a);
    // Deactivation must take the collider out of queries at once; the test runs no step before
    // asking again.
    a.gameObject().setActive(false);
    EXPECT_EQ(physics.overlapSphere(Vec3(0, 0, 4), 0.2f, found), 0u);
}

TEST_F(QueryTest, QueriesSeeEachColliderOfABodyByItsOwnLayer) {
    engine::GameObject& root = object("Enemy", Vec3(0, 0, 10));
    root.addComponent<engine::Rigidbody>().setKinematic(true);
    // Positions passed for children are world positions: the head is looked for at Z 10 below, not
    // at 20 as a local offset would give.
    engine::GameObject& head = object("Head", Vec3(0, 1, 10), &root.transform());
    head.addComponent<engine::SphereCollider>().setRadius(0.3f);
    head.setLayer(layer("Target"));
    engine::GameObject& shield = object("Shield", Vec3(0, 0, 10), &root.transform());
    shield.addComponent<engine::BoxCollider>().setSize(Vec3(1, 0.5f, 0.1f));
    std::vector<engine::Collider*> found;
    // The shield lies inside this sphere too, but it stayed on the default layer, so the mask must
    // drop it although it hangs under the same body as the head.
    ASSERT_EQ(physics.overlapSphere(Vec3(0, 0.5f, 10), 1.0f, found, mask({"Target"})), 1u);
    EXPECT_EQ(found[0]->gameObject().name(), "Head");
    // The head has no body of its own, so its collider belongs to the one on its parent.
    EXPECT_EQ(found[0]->attachedRigidbody(), root.getComponent<engine::Rigidbody>());
    const auto hit = physics.raycast(Vec3(0, 0, 8), engine::kForward, 5, mask({"Target"}));
    EXPECT_FALSE(hit);  // the shield is in the way only for the default layer
    const auto blocked = physics.raycast(Vec3(0, 0, 8), engine::kForward, 5);
    ASSERT_TRUE(blocked);
    EXPECT_EQ(blocked->collider->gameObject().name(), "Shield");
}

TEST_F(QueryTest, RaycastFindsALongThinLaneAllAlongIt) {
    // A runner lane: 1.2 wide, 0.2 thick, 200 long. A short ray dropped onto it
    // must find it wherever it falls, with the point on its top and the normal up.
    engine::GameObject& lane = wall("Lane", Vec3(-4, -0.1f, 65), Vec3(1.2f, 0.2f, 200));
    lane.setLayer(layer("Line"));
    // The lane covers Z -35 to 165. The loop drops 80 rays from -34 to 163.5, close to both ends,
    // where a fault with very long boxes would show.
    for (float z = -34; z < 165; z += 2.5f) {
        const auto hit = physics.raycast(Vec3(-4, 0.3f, z), -engine::kUp, 0.6f, mask({"Line"}));
        ASSERT_TRUE(hit) << "no lane under Z " << z;
        EXPECT_TRUE(engine::nearlyEqual(hit->point, Vec3(-4, 0, z), 1e-3f)) << "at Z " << z;
        EXPECT_TRUE(engine::nearlyEqual(hit->normal, engine::kUp, 1e-3f)) << "at Z " << z;
        EXPECT_NEAR(hit->distance, 0.3f, 1e-3f) << "at Z " << z;
    }
    // Z 166 is one unit past the end of the lane.
    EXPECT_FALSE(physics.raycast(Vec3(-4, 0.3f, 166), -engine::kUp, 0.6f, mask({"Line"})));
    // Y -0.05 lies between the lane's faces at -0.2 and 0; a ray that starts inside a collider
    // must not report it.
    EXPECT_FALSE(physics.raycast(Vec3(-4, -0.05f, 20), -engine::kUp, 0.6f, mask({"Line"})))
        << "a ray starting inside the lane";
}

TEST_F(QueryTest, RaycastFindsATurnedBoxAndABoxChildOfABody) {
    engine::GameObject& turned = wall("Turned", Vec3(0, 0, 20), Vec3(4, 0.2f, 60));
    // The quarter turn lays the 60 long side along X, from -30 to 30. The ray at X 25 would miss
    // the unturned box, which reaches only X 2, so a hit proves the rotation counts. The top is at
    // Y 0.1, hence 0.9 from Y 1.
    turned.transform().setRotation(engine::fromEuler({0, 90, 0}));
    const auto across = physics.raycast(Vec3(25, 1, 20), -engine::kUp, 5);
    ASSERT_TRUE(across);
    EXPECT_EQ(across->collider->gameObject().name(), "Turned");
    EXPECT_NEAR(across->distance, 0.9f, 1e-3f);

    engine::GameObject& root = object("Cart", Vec3(0, 0, 40));
    root.addComponent<engine::Rigidbody>().setKinematic(true);
    root.addComponent<engine::SphereCollider>().setRadius(0.3f);
    engine::GameObject& bed = object("Bed", Vec3(0, 2, 40), &root.transform());
    bed.addComponent<engine::BoxCollider>().setSize(Vec3(1, 0.2f, 80));
    // The ray comes down 35 units from the body's centre, yet within the bed's Z range of 0 to 80.
    // The bed's top is at 2.1, so the distance from Y 3 is 0.9.
    const auto onBed = physics.raycast(Vec3(0, 3, 75), -engine::kUp, 5);
    ASSERT_TRUE(onBed);
    EXPECT_EQ(onBed->collider->gameObject().name(), "Bed");
    EXPECT_NEAR(onBed->distance, 0.9f, 1e-3f);
    EXPECT_TRUE(engine::nearlyEqual(onBed->normal, engine::kUp, 1e-3f));
    // The root's own small sphere must still be found along Y 0, well below the bed.
    const auto onRoot = physics.raycast(Vec3(0, 0, 38), engine::kForward, 5);
    ASSERT_TRUE(onRoot);
    EXPECT_EQ(onRoot->collider->gameObject().name(), "Cart");
}

}  // namespace
}  // namespace physics_test
