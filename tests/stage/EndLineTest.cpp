/*
 * Walks a box towards the bow across the end line and checks whether the stage ends and what is
 * reported. Each test calls startStage first, because it sets gm, and then GetReady before the
 * walk.
 */
#include <gtest/gtest.h>

#include "ArenaFixture.h"
#include "engine/physics/Rigidbody.h"
#include "game/targets/TargetBase.h"

using namespace engine;
using arena_test::ArenaFixture;

class EndLineTest : public ArenaFixture {
  protected:
    /// A kinematic box in `layer` that the test walks towards the bow along -Z.
    GameObject& walker(const std::string& layer, bool isTarget) {
        GameObject& obj = addBox("Walker", layer, {0.5f, 0.6f, 4}, {0.6f, 1.2f, 0.6f});
        obj.addComponent<Rigidbody>().setKinematic(true);
        if (isTarget) obj.addComponent<game::TargetBase>();
        return obj;
    }
    void walk(GameObject& obj, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / Dt); ++i) {
            // Two units per second: 1.5 seconds take the box from Z 4 to about Z 1.
            obj.transform().translateWorld({0, 0, -2 * Dt});
            frame();
        }
    }
};

TEST_F(EndLineTest, ANonEnemyTargetLosesTheStageAfterATenthOfASecond) {
    startStage();
    gm->GetReady();
    GameObject& wall = walker("Target", true);
    analytics->clear();
    walk(wall, 1.5f);  // from Z 4 across the line at Z 2
    EXPECT_TRUE(gm->IsClear);
    // The whole list is compared, so a second finish report during the rest of the walk would
    // fail.
    EXPECT_EQ(analytics->reports(),
              (std::vector<AnalyticsReport>{{AnalyticsReport::Kind::LevelFinish, "-1", false, 0.0}}));
}

TEST_F(EndLineTest, ObjectsOutsideTheTargetLayerAreIgnored) {
    startStage();
    gm->GetReady();
    // Each walker has a TargetBase, so only the layer differs from the losing case.
    for (const char* layer : {"Default", "Arrow", "Item", "Gimmick"}) {
        GameObject& obj = walker(layer, true);
        walk(obj, 1.5f);
        EXPECT_FALSE(gm->IsClear) << layer;
        world.destroy(obj);
    }
}

TEST_F(EndLineTest, ACrossingAfterTheStageEndedChangesNothing) {
    startStage();
    gm->GetReady();
    gm->StageEnd();
    // Cleared after StageEnd, so only reports caused by the crossing can remain.
    analytics->clear();
    GameObject& wall = walker("Target", true);
    walk(wall, 1.5f);
    EXPECT_TRUE(analytics->reports().empty());
}
