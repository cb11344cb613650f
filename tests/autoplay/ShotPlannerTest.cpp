#include "bot/ShotPlanner.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using bot::CourseSnapshot;
using bot::Shot;
using bot::ShotPlanner;
using bot::TargetState;

namespace {

/// A course with the bow's tip at (0, 1.4, 0.5), the end line at Z 2.
CourseSnapshot course() {
    CourseSnapshot c;
    c.tip = {0, 1.4f, 0.5f};
    c.zmin = 2;
    c.endLineZ = 2;
    c.latency = 0.05f;
    c.fixedStep = 0;  // exact curves: easier to check against
    return c;
}

TargetState walker(int id, Vec3 at, int life = 1, float speed = 1) {
    TargetState t;
    t.id = id;
    t.position = at;
    t.lifeLeft = life;
    t.moving = true;
    t.blastable = true;
    t.aimHeight = 1.15f;
    t.speedZ = speed;
    return t;
}

bot::Ballistics pathOf(const CourseSnapshot& c) { return {c.tip, c.arrowSpeed, c.gravityY, c.fixedStep}; }

/// Height of the shot's path where it passes ground point `at`, and how far
/// `at` lies beside the path.
void pathAt(const CourseSnapshot& c, const Shot& shot, Vec3 at, float& height, float& aside) {
    const Vec2 tip(c.tip.x, c.tip.z);
    const Vec2 dir = glm::normalize(shot.marker - tip);
    const Vec2 to = Vec2(at.x, at.z) - tip;
    const float along = glm::dot(to, dir);
    aside = std::abs(to.x * dir.y - to.y * dir.x);
    height = pathOf(c).heightAt(glm::length(shot.marker - tip), along);
}

}  // namespace

TEST(ShotPlannerTest, LeadsAWalkerSoTheArrowMeetsItsChest) {
    for (const float speed : {0.0f, 1.0f, 3.0f}) {
        SCOPED_TRACE(testing::Message() << "speed " << speed);
        CourseSnapshot c = course();
        const TargetState t = walker(7, {1.5f, 0, 25}, 1, speed);
        const Shot shot = ShotPlanner().aimAtTarget(c, t);
        ASSERT_TRUE(shot.valid());
        const Vec3 then = t.at(shot.arrival);
        EXPECT_NEAR(then.z, 25 - speed * shot.arrival, 1e-4f);
        float height = 0, aside = 0;
        pathAt(c, shot, then, height, aside);
        EXPECT_NEAR(height, 1.15f, 0.02f);
        EXPECT_LT(aside, 0.02f);
        // The arrival matches the flight to where it will stand.
        EXPECT_NEAR(shot.arrival, c.latency + glm::length(Vec2(then.x, then.z - 0.5f)) / 20, 0.01f);
    }
}

TEST(ShotPlannerTest, FollowsAWeaveToWhereTheEnemyWillBe) {
    CourseSnapshot c = course();
    TargetState t = walker(7, {0, 0, 20});
    t.ampX = 2;
    t.omega = 1.5708f;  // a quarter turn per second
    t.orgX = 0;
    t.theta = 0;  // at the centre, swinging to +X
    const Shot shot = ShotPlanner().aimAtTarget(c, t);
    ASSERT_TRUE(shot.valid());
    const float expectX = 2 * std::sin(1.5708f * shot.arrival);
    EXPECT_GT(expectX, 1.0f);
    float height = 0, aside = 0;
    pathAt(c, shot, {expectX, 0, 20 - shot.arrival}, height, aside);
    EXPECT_LT(aside, 0.02f);
}

TEST(ShotPlannerTest, ABarrelAmidAGroupBeatsTheEnemiesOneByOne) {
    CourseSnapshot c = course();
    c.targets = {walker(1, {-1, 0, 21}, 2), walker(2, {1, 0, 21}, 2), walker(3, {0, 0, 22}, 2)};
    c.barrels = {{50, {0, 0, 20}}};
    const Shot shot = ShotPlanner().plan(c, {});
    EXPECT_EQ(shot.kind, Shot::Kind::Barrel);
    EXPECT_EQ(shot.id, 50);
}

TEST(ShotPlannerTest, ABarrelFarFromEveryEnemyIsLeftAlone) {
    CourseSnapshot c = course();
    c.targets = {walker(1, {-1, 0, 21}, 2)};
    c.barrels = {{50, {5, 0, 12}}};
    EXPECT_FALSE(ShotPlanner().aimAtBarrel(c, c.barrels[0]).valid());
    EXPECT_EQ(ShotPlanner().plan(c, {}).id, 1);
}

TEST(ShotPlannerTest, TheEnemyNearestTheLineComesFirst) {
    CourseSnapshot c = course();
    c.targets = {walker(1, {0, 0, 30}), walker(2, {2, 0, 6}), walker(3, {-2, 0, 18})};
    EXPECT_EQ(ShotPlanner().plan(c, {}).id, 2);
}

TEST(ShotPlannerTest, KeepsTheShotBeingAimedUnlessAnotherIsClearlyBetter) {
    CourseSnapshot c = course();
    c.targets = {walker(1, {0, 0, 20}), walker(2, {2, 0, 19})};
    Shot current;
    current.kind = Shot::Kind::Target;
    current.id = 1;
    EXPECT_EQ(ShotPlanner().plan(c, current).id, 1);
    c.targets[1].position.z = 4;  // now about to reach the line
    EXPECT_EQ(ShotPlanner().plan(c, current).id, 2);
}

TEST(ShotPlannerTest, AGateCountsOnlyWhenThePathPassesThroughIt) {
    CourseSnapshot c = course();
    const TargetState t = walker(1, {0, 0, 20}, 1, 0);
    struct Case {
        Vec3 gateAt;
        Vec3 gateVelocity;
        int expected;
    };
    const Case cases[] = {
        {{0, 1.6f, 10}, {0, 0, 0}, 3},      // straight on the path
        {{4, 1.6f, 10}, {0, 0, 0}, 1},      // beside it
        {{0, 6.0f, 10}, {0, 0, 0}, 1},      // above it
        {{-1.8f, 1.6f, 10}, {4, 0, 0}, 3},  // sliding into the path as the arrow comes
        {{0, 1.6f, 30}, {0, 0, 0}, 1},      // beyond the target
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << "gate at " << k.gateAt.x << "," << k.gateAt.y << "," << k.gateAt.z);
        c.gates = {{9, k.gateAt, k.gateVelocity, kIdentity, {1.5f, 1.5f}, 3}};
        const Shot shot = ShotPlanner().aimAtTarget(c, t);
        EXPECT_EQ(shot.gateFactor, k.expected);
    }
}

TEST(ShotPlannerTest, AGateOnThePathMakesItsTargetTheBetterShot) {
    CourseSnapshot c = course();
    c.arrowsPerShot = 1;
    c.targets = {walker(1, {-3, 0, 20}, 3, 0), walker(2, {3, 0, 20}, 3, 0)};
    // Just in front of the right one, so its fan is still narrower than a body.
    c.gates = {{9, {2.7f, 1.5f, 18.5f}, Vec3(0), kIdentity, {1.5f, 1.5f}, 3}};
    EXPECT_EQ(ShotPlanner().plan(c, {}).id, 2);
    c.gates[0].position.z = 10;  // far in front its fan spreads past the body
    const Shot far = ShotPlanner().aimAtTarget(c, c.targets[1]);
    EXPECT_EQ(far.gateFactor, 3);
    EXPECT_EQ(far.hits, 1);
}

TEST(ShotPlannerTest, MeetsAFallingCoinInTheAir) {
    CourseSnapshot c = course();
    const bot::CoinState coin{4, {1, 3, 15}, {0, 6, -1}, 2.5f};
    const Shot shot = ShotPlanner().aimAtCoin(c, coin);
    ASSERT_TRUE(shot.valid());
    const float t = shot.arrival;
    const Vec3 then = coin.position + coin.velocity * t + 0.5f * Vec3(0, c.gravityY, 0) * t * t;
    float height = 0, aside = 0;
    pathAt(c, shot, then, height, aside);
    EXPECT_NEAR(height, then.y, 0.03f);
    EXPECT_LT(aside, 0.02f);
}

TEST(ShotPlannerTest, ACoinGoneOrDownBeforeTheArrowComesIsNoShot) {
    CourseSnapshot c = course();
    EXPECT_FALSE(ShotPlanner().aimAtCoin(c, {4, {0, 3, 30}, {0, 0, 0}, 0.5f}).valid());  // vanishes first
    EXPECT_FALSE(
        ShotPlanner().aimAtCoin(c, {4, {0, 1, 20}, {0, -5, 0}, 2.5f}).valid());  // on the ground by then
}
