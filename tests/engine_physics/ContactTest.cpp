// Contact reports: collision enter, trigger enter and exit, the layer matrix, fast bodies.

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// The ball's centre starts at y = 2 and its radius is 0.5, so it falls 1.5 units and lands after
// about 0.55 s. It lies on the ground for the rest of the 2 s, so a count of exactly one also
// shows that a lasting contact is not reported as a new enter.
TEST_F(PhysicsTest, CollisionEnterReportsHitObjectPointAndNormalOnceToBothSides) {
    engine::GameObject& g = ground();
    auto& groundLog = g.addComponent<Recorder>();
    engine::Rigidbody& rb = ball("Ball", Vec3(1, 2, 0));
    auto& ballLog = rb.gameObject().addComponent<Recorder>();
    seconds(2);
    ASSERT_EQ(ballLog.hits.size(), 1u);
    const Recorder::Hit& hit = ballLog.hits[0];
    EXPECT_EQ(hit.collider, "Ground");
    EXPECT_EQ(hit.hitObject, "Ground");
    EXPECT_NEAR(hit.point.y, 0, 0.02f);
    EXPECT_NEAR(hit.point.x, 1, 0.02f);
    EXPECT_TRUE(engine::nearlyEqual(hit.normal, engine::kUp, 1e-3f));
    EXPECT_GT(hit.relativeVelocity.y, 1.0f);  // seen from the falling ball, the ground comes up
    ASSERT_EQ(groundLog.hits.size(), 1u);
    EXPECT_EQ(groundLog.hits[0].hitObject, "Ball");
    // The normal points towards the object that receives the report, so the two sides see opposite
    // directions: up for the ball, down for the ground.
    EXPECT_TRUE(engine::nearlyEqual(groundLog.hits[0].normal, -engine::kUp, 1e-3f));
    EXPECT_NEAR(groundLog.hits[0].point.y, 0, 0.02f);
}

TEST_F(PhysicsTest, HitObjectIsTheBodysObjectAndReportsReachBodyAndColliderObjects) {
    ground();
    engine::GameObject& root = object("Enemy", Vec3(0, 2, 0));
    root.addComponent<engine::Rigidbody>();
    auto& rootLog = root.addComponent<Recorder>();
    engine::GameObject& limb = object("Leg", Vec3(0, 1.5f, 0), &root.transform());
    // The box is 1 tall and centred at y = 1.5, so the foot starts 1 unit above the ground. The
    // root has no collider, so the body can touch things only with this leg.
    limb.addComponent<engine::BoxCollider>().setSize(Vec3(0.3f, 1, 0.3f));
    auto& limbLog = limb.addComponent<Recorder>();
    engine::GameObject& w = wall("Wall", Vec3(0, 0.5f, 0.6f), Vec3(2, 1, 0.2f));
    w.addComponent<Recorder>();
    engine::Rigidbody& stone = ball("Stone", Vec3(0, 1.2f, -3), false);
    auto& stoneLog = stone.gameObject().addComponent<Recorder>();
    seconds(1.5f);
    // A contact is delivered both to the object with the body and to the object with the collider,
    // so the two logs must stay the same length.
    ASSERT_EQ(rootLog.hits.size(), limbLog.hits.size());
    ASSERT_GE(rootLog.hits.size(), 1u);
    EXPECT_EQ(rootLog.hits[0].collider, "Ground");
    // The stone is held back until the enemy has landed. The leg then spans y = 0 to 1, and the
    // stone, centred at 1.2 with radius 0.5, reaches down to 0.7, so it strikes the upper end of
    // the leg.
    stone.setVelocity(Vec3(0, 0, 6));
    seconds(1);
    ASSERT_FALSE(stoneLog.hits.empty());
    EXPECT_EQ(stoneLog.hits[0].collider, "Leg");
    EXPECT_EQ(stoneLog.hits[0].hitObject, "Enemy");
}

TEST_F(PhysicsTest, TriggerEnterAndExitOncePerPairToBothSides) {
    engine::GameObject& gate = wall("Gate", Vec3(0, 0, 5), Vec3(2, 2, 0.1f), true);
    auto& gateLog = gate.addComponent<Recorder>();
    engine::Rigidbody& rb = ball("Runner", Vec3(0, 0, 1), false);
    rb.gameObject().transform().setLocalScale(
        Vec3(0.4f));  // radius 0.2: inside the gate from t = 1.875 to 2.125
    auto& runnerLog = rb.gameObject().addComponent<Recorder>();
    rb.setVelocity(Vec3(0, 0, 2));
    // In 2 s the ball moves from z = 1 to z = 5, the middle of the gate. The enter is due by now
    // and the exit is not, which lets the two be checked apart.
    seconds(2);
    EXPECT_EQ(gateLog.enters, std::vector<std::string>{"Runner"});
    EXPECT_TRUE(gateLog.exits.empty());
    EXPECT_EQ(runnerLog.enters, std::vector<std::string>{"Gate"});
    seconds(2);
    EXPECT_EQ(gateLog.enters.size(), 1u);
    EXPECT_EQ(gateLog.exits, std::vector<std::string>{"Runner"});
    EXPECT_EQ(runnerLog.exits, std::vector<std::string>{"Gate"});
    EXPECT_TRUE(gateLog.hits.empty());
    EXPECT_NEAR(rb.velocity().z, 2, 1e-4f);  // a trigger stops nothing
}

TEST_F(PhysicsTest, DeactivatingOrDestroyingABodyInsideATriggerReportsExitToTheTrigger) {
    engine::GameObject& zone = wall("Zone", Vec3(0), Vec3(4), true);
    auto& zoneLog = zone.addComponent<Recorder>();
    // Both balls start inside the zone, so the enters must come from the overlap itself and not
    // from crossing an edge. They are 2 units apart with radius 0.5, so they don't touch each
    // other.
    engine::Rigidbody& a = ball("A", Vec3(-1, 0, 0), false);
    engine::Rigidbody& b = ball("B", Vec3(1, 0, 0), false);
    steps(2);
    ASSERT_EQ(zoneLog.enters.size(), 2u);
    a.gameObject().setActive(false);
    world.destroy(b.gameObject());
    steps(2);
    EXPECT_EQ(zoneLog.exits, std::vector<std::string>{"A"});  // B is gone: no report can name it
    // Coming back inside the zone counts as a new enter, which makes three in all: A, B and A
    // again.
    a.gameObject().setActive(true);
    steps(2);
    EXPECT_EQ(zoneLog.enters.back(), "A");
    EXPECT_EQ(zoneLog.enters.size(), 3u);
}

TEST_F(PhysicsTest, KinematicBodyEnteringAStaticTriggerIsReported) {
    engine::GameObject& zone = wall("EndLine", Vec3(0, 0, 2), Vec3(4, 4, 0.2f), true);
    auto& zoneLog = zone.addComponent<Recorder>();
    engine::Rigidbody& walker = ball("Walker", Vec3(0), false);
    walker.setKinematic(true);
    // The zone's near face is at z = 1.9 and the ball's radius is 0.5, so the overlap starts
    // around z = 1.4 and is over after z = 2.6. Ending at z = 3 takes the ball right through, and
    // the log must still hold one enter.
    for (int i = 1; i <= 30; ++i) {
        walker.transform().setPosition(Vec3(0, 0, 0.1f * i));  // moved by code, like a walking enemy
        steps(1);
    }
    EXPECT_EQ(zoneLog.enters, std::vector<std::string>{"Walker"});
}

TEST_F(PhysicsTest, LayerMatrixFromDataKeepsArrowsFromHittingArrows) {
    // The tiny velocity is there to give arrow() a direction to turn the box to. Making the body
    // kinematic then keeps it in place.
    engine::Rigidbody& lying = arrow("Lying", Vec3(0, 0, 0), Vec3(0, 0, 0.001f));
    lying.setKinematic(true);
    engine::Rigidbody& flying = arrow("Flying", Vec3(0, 0, -3), Vec3(0, 0, 10));
    auto& log = flying.gameObject().addComponent<Recorder>();
    // Both arrows lie on the Z axis, so the flying one can get from z = -3 to about z = 7 only by
    // passing through the other.
    seconds(1);
    EXPECT_TRUE(log.hits.empty());
    EXPECT_GT(flying.position().z, 5);
    EXPECT_FALSE(physics.layerMatrix().collides(layer("Arrow"), layer("Arrow")));
    EXPECT_TRUE(physics.layerMatrix().collides(layer("Arrow"), layer("Target")));
}

TEST_F(PhysicsTest, LayerMatrixChangeBlocksAPair) {
    engine::GameObject& g = ground();
    g.setLayer(layer("Ground"));
    engine::Rigidbody& rb = ball("Item", Vec3(0, 1, 0));
    rb.gameObject().setLayer(layer("Item"));
    // With this pair blocked the ball falls freely. If it still collided, it would come to rest at
    // y = 0.5, while the check asks for a place below the ground's underside at y = -1.
    physics.setLayerCollision(layer("Item"), layer("Ground"), false);
    seconds(1);
    EXPECT_LT(rb.position().y, -1);
}

TEST_F(PhysicsTest, ChangingAnObjectsLayerRefiltersItsContacts) {
    engine::GameObject& g = ground();
    g.setLayer(layer("Ground"));
    physics.setLayerCollision(layer("CharaNoHit"), layer("Ground"), false);
    engine::Rigidbody& rb = ball("Runner", Vec3(0, 0.5f, 0));
    // The ball settles first, so that a live contact exists when its layer changes. The blocked
    // pair was set before that, so the later fall can come only from the new layer being applied
    // to the existing contact.
    seconds(0.5f);
    EXPECT_NEAR(rb.position().y, 0.5f, 0.02f);
    rb.gameObject().setLayer(layer("CharaNoHit"));
    seconds(1);
    EXPECT_LT(rb.position().y, -1);
}

class FastBodyTest : public PhysicsTest, public ::testing::WithParamInterface<float> {};

TEST_P(FastBodyTest, ArrowNeitherTunnelsAThinWallNorSkipsAThinTrigger) {
    // A step lasts 0.02 s, so the arrow moves 0.4 units per step at speed 20 and 1.2 at speed 60.
    // The arrow and a plate together are 0.9 long, so at 60 it could be wholly before a plate in
    // one step and wholly past it in the next. Detection must therefore cover the path between
    // steps.
    const float speed = GetParam();
    engine::GameObject& gate = wall("Gate", Vec3(0, 0, 3.03f), Vec3(2, 2, 0.1f), true);
    auto& gateLog = gate.addComponent<Recorder>();
    engine::GameObject& w = wall("Wall", Vec3(0, 0, 7.37f), Vec3(2, 2, 0.1f));
    w.setLayer(layer("Obstacle"));
    engine::Rigidbody& rb = arrow("Arrow", Vec3(0), Vec3(0, 0, speed));
    auto& log = rb.gameObject().addComponent<Recorder>();
    seconds(1);
    EXPECT_EQ(gateLog.enters, std::vector<std::string>{"Arrow"});
    EXPECT_EQ(gateLog.exits, std::vector<std::string>{"Arrow"});
    ASSERT_FALSE(log.hits.empty());
    EXPECT_EQ(log.hits[0].hitObject, "Wall");
    // The wall is centred at 7.37 and 0.1 thick, so its near face is at 7.32. The arrow's tip is
    // 0.4 ahead of its centre, half its length.
    EXPECT_NEAR(log.hits[0].point.z, 7.32f, 0.02f);
    EXPECT_TRUE(engine::nearlyEqual(log.hits[0].normal, -engine::kForward, 1e-2f));
    EXPECT_LT(rb.position().z + 0.4f, 7.32f + 0.05f);  // the tip stays on the near side
}

INSTANTIATE_TEST_SUITE_P(Speeds, FastBodyTest, ::testing::Values(20.0f, 30.0f, 40.0f, 60.0f),
                         [](const auto& tested) {
                             // Test names may not hold a dot, so the speed is cut to a whole
                             // number first: 20.0 gives "Speed20".
                             return "Speed" + std::to_string(static_cast<int>(tested.param));
                         });

TEST_F(PhysicsTest, AWallPutInTheArrowsPathJustBeforeAStepStopsIt) {
    // The wall waits far off to the side, then code moves it a few centimetres
    // ahead of the arrow's tip: the very next step's sweep must see it there.
    engine::GameObject& w = wall("Wall", Vec3(50, 0, 0), Vec3(2, 2, 0.1f));
    w.setLayer(layer("Obstacle"));
    engine::Rigidbody& rb = arrow("Arrow", Vec3(0), Vec3(0, 0, 40));
    auto& log = rb.gameObject().addComponent<Recorder>();
    steps(5);
    const float tip = rb.position().z + 0.4f;
    // The wall's near face is now 0.25 ahead of the tip, while one step at speed 40 covers 0.8.
    // Checking only the end of the step would find the tip already beyond the wall.
    w.transform().setPosition(Vec3(0, 0, tip + 0.3f));
    steps(5);
    ASSERT_FALSE(log.hits.empty());
    EXPECT_EQ(log.hits[0].hitObject, "Wall");
    EXPECT_LT(rb.position().z + 0.4f, tip + 0.3f);  // the tip stays on the near side
}

TEST_F(PhysicsTest, FastArrowUnderGravityHitsTheGround) {
    ground();
    // The arrow drops about 0.1 per step while moving 0.7 forward, so it meets the ground early in
    // the run. In 0.5 s it travels at most 17.5 units along Z, which keeps it over the ground box
    // that ends at z = 20.
    engine::Rigidbody& rb = arrow("Arrow", Vec3(0, 1, 0), Vec3(0, -5, 35), true);
    auto& log = rb.gameObject().addComponent<Recorder>();
    seconds(0.5f);
    ASSERT_EQ(log.hits.size(), 1u);
    EXPECT_EQ(log.hits[0].hitObject, "Ground");
    EXPECT_GT(rb.position().y, -0.1f);  // it skids on the ground instead of sinking through it
}

}  // namespace
}  // namespace physics_test
