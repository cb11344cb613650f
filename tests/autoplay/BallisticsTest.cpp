#include "bot/Ballistics.h"

#include <gtest/gtest.h>

#include "BotFixture.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/bow/ArrowControl.h"

using namespace engine;
using autoplay_test::TempDir;
using bot::Ballistics;

namespace {

/// The bow's launch rule: the path comes down to height 0 right below the marker.
Vec3 bowLaunch(Vec3 tip, float reach, float speed, float g) {
    const float t = reach / speed;
    return {0, t * (-0.5f * g) - tip.y / t, speed};
}

struct Case {
    float distance;
    float height;
};

}  // namespace

TEST(BallisticsTest, WithTheExactCurveTheMarkerUnderTheTipIsTheLandingPoint) {
    const Ballistics exact({0, 0.5f, 0}, 20, -9.81f, 0);
    // 10 ahead of a tip at 0.5: the arrow comes down to 0 exactly below the marker.
    EXPECT_NEAR(exact.heightAt(10, 10), 0, 1e-5f);
    EXPECT_NEAR(*exact.reachFor(10, 0), 10, 1e-4f);
    EXPECT_FALSE(exact.reachFor(0, 1).has_value());
}

/// A real arrow, launched the way the bow launches it at the marker the bot
/// would choose, passes the wanted height where it was wanted.
TEST(BallisticsTest, ARealArrowPassesTheHeightAimedFor) {
    TempDir data;
    autoplay_test::BotRun run(data.path().string());
    Engine& engine = run.engine();
    std::string error;
    const TemplateRef arrowTmpl = engine.assets().loadTemplate("Prefabs/Arrow/Arrow", error);
    ASSERT_TRUE(arrowTmpl) << error;
    const float g = engine.service<PhysicsWorld>().gravity().y;
    const Vec3 tip{0, 1.4f, 0};
    const Ballistics path(tip, 20, g, Time::kFixedStep);

    for (const Case c : {Case{6, 1.15f}, Case{15, 1.15f}, Case{30, 1.15f}, Case{30, 4.0f}, Case{45, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << "distance " << c.distance << " height " << c.height);
        const float reach = *path.reachFor(c.distance, c.height);
        const Vec3 vel = bowLaunch(tip, reach, 20, g);
        GameObject& obj = engine.world().instantiate(*arrowTmpl, Pose{tip, lookRotation(vel)});
        obj.getComponent<game::ArrowControl>()->Restart(vel, 0);
        Vec3 before = tip;
        float heightThere = -100;
        for (int i = 0; i < 300 && heightThere == -100; ++i) {
            engine.frame(1.0f / 60);
            const Vec3 now = obj.transform().position();
            if (now.z >= c.distance)
                heightThere = glm::mix(before.y, now.y, (c.distance - before.z) / (now.z - before.z));
            before = now;
        }
        EXPECT_NEAR(heightThere, c.height, 0.05f);
        engine.world().destroy(obj);
    }
}
