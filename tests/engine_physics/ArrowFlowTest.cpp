// The life of a pooled arrow as the game drives it: restarted at a new pose, launched in the
// next step, turned along its path, stopped or released by its first contact, reused.

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

class Flight : public engine::Component, public engine::PhysicsListener {
  public:
    enum class Status { Idle, Init, Fly, Vanish };
    Status status = Status::Idle;
    std::vector<std::string> hits;

    void restart(Vec3 velocity) {
        body().setVelocity(Vec3(0));
        body().setAngularVelocity(Vec3(0));
        getComponent<engine::Collider>()->setEnabled(true);
        initVel_ = velocity;
        prePos_ = transform().position();
        status = Status::Init;
    }
    void onPhysicsStep() override {
        if (status == Status::Init) {
            status = Status::Fly;
            body().setKinematic(false);
            body().addForce(initVel_, engine::ForceMode::VelocityChange);
        } else if (status == Status::Fly) {
            const Vec3 p = body().position();
            const Vec3 d = p - prePos_;
            prePos_ = p;
            if (glm::length(d) > 0) body().moveRotation(engine::lookRotation(d));
        }
    }
    void onCollisionEnter(const engine::Collision& c) override {
        if (status != Status::Fly) return;
        hits.push_back(c.gameObject().name());
        if (c.gameObject().layerName() == "Target") {
            gameObject().setActive(false);  // back to the pool
            return;
        }
        body().setVelocity(Vec3(0));
        body().setKinematic(true);
        getComponent<engine::Collider>()->setEnabled(false);
        status = Status::Vanish;
    }

  private:
    engine::Rigidbody& body() { return *getComponent<engine::Rigidbody>(); }
    Vec3 initVel_{0};
    Vec3 prePos_{0};
};

TEST_F(PhysicsTest, PooledArrowIsReleasedByATargetStopsOnTheGroundAndFliesAgain) {
    ground().setLayer(layer("Ground"));
    engine::GameObject& enemy = object("Enemy", Vec3(0, 1, 10));
    enemy.setLayer(layer("Target"));
    auto& bone = enemy.addComponent<engine::Rigidbody>();
    bone.setKinematic(true);
    enemy.addComponent<engine::CapsuleCollider>().setRadius(0.3f);

    engine::Rigidbody& rb = arrow("Arrow", Vec3(0, 1, 0), Vec3(0), true);
    rb.setKinematic(true);
    auto& flight = rb.gameObject().addComponent<Flight>();
    // Aimed straight at the enemy: a flat 30 m/s shot drops only ~0.5 units over 10.
    flight.restart(Vec3(0, 1.4f, 30));
    seconds(1);
    EXPECT_EQ(flight.hits, std::vector<std::string>{"Enemy"});
    EXPECT_FALSE(rb.gameObject().activeSelf());

    // Taken from the pool again, somewhere else, and shot into the ground.
    rb.transform().setPositionAndRotation(Vec3(5, 1, 0), engine::kIdentity);
    rb.gameObject().setActive(true);
    flight.restart(Vec3(0, -3, 20));
    seconds(1);
    ASSERT_EQ(flight.hits.size(), 2u);
    EXPECT_EQ(flight.hits[1], "Ground");
    EXPECT_EQ(flight.status, Flight::Status::Vanish);
    const Vec3 resting = rb.position();
    EXPECT_GT(resting.y, -0.1f);
    EXPECT_LT(resting.z, 10);
    seconds(1);
    EXPECT_TRUE(engine::nearlyEqual(rb.position(), resting));  // stopped dead, nothing hits it
    EXPECT_FALSE(physics.raycast(resting + Vec3(-2, 0, 0), engine::kRight, 4, 1u << layer("Arrow")));

    // Reused from where it lay: it leaves the ground at once.
    rb.transform().setPosition(Vec3(5, 2, 0));
    flight.restart(Vec3(0, 8, 5));
    seconds(0.2f);
    EXPECT_GT(rb.position().y, 2.5f);
    EXPECT_EQ(flight.hits.size(), 2u);
}

}  // namespace
}  // namespace physics_test
