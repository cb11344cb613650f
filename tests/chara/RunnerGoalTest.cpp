// The finish of a race: rivals and NPC runners that cross it reach the goal
// once each, the first arrival hides the jump line, NPC runners stop past it,
// and the player's runner passes.

#include "CharaFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Haptics.h"
#include "game/chara/NpcControl.h"
#include "game/chara/RunnerGoal.h"

using namespace engine;
using game::RivalControl;

namespace {

constexpr float GoalZ = 6;

// Each test gets a flat ground, a finish at GoalZ and a jump line that the game manager knows, so
// an arrival has something to hide.
class RunnerGoalTest : public chara_test::CharaFixture {
  protected:
    RunnerGoalTest() {
        slab("Ground", 0, -6, 6, -5, 40);
        GameObject& goal = world.createObject("Goal");
        goal.transform().setPosition({0, 1, GoalZ});
        auto& box = goal.addComponent<BoxCollider>();
        // Around its centre at y 1 the box reaches from x -6 to 6, y 0 to 2 and z 5.5 to 6.5. That
        // is the ground's full width, so a runner in any lane crosses it.
        box.setSize({12, 2, 1});
        box.setTrigger(true);
        goal.addComponent<game::RunnerGoal>();
        jumpLine = &world.createObject("JumpLine");
        gm->JumpLine = jumpLine;
    }
    // The world owns the runner. The template must carry an NpcControl, as the result is
    // dereferenced unchecked.
    game::NpcControl& npcRunner(Vec3 pos) {
        std::string error;
        const TemplateRef tmpl = engine.assets().loadTemplate("Prefabs/Chara/NpcRunner", error);
        EXPECT_TRUE(tmpl) << error;
        return *world.instantiate(*tmpl, Pose{pos, kIdentity}).getComponent<game::NpcControl>();
    }
    GameObject* jumpLine = nullptr;
};

TEST_F(RunnerGoalTest, EachRivalArrivesOnceAndTheFirstArrivalHidesTheJumpLine) {
    RivalControl& first = rival({0, 0, 2});
    // Starting three units further back keeps the second rival short of the goal while the first
    // arrival is checked on its own.
    RivalControl& second = rival({2, 0, -1});
    play();
    const Haptics& haptics = engine.service<Haptics>();
    const long pulsesBefore = haptics.pulseCount();
    ASSERT_TRUE(runUntil([&] { return first.IsGoalIn(); }, 600));
    EXPECT_EQ(gm->GoalChara, 1);
    EXPECT_EQ(haptics.pulseCount(), pulsesBefore + 1) << "an arrival vibrates";
    EXPECT_FALSE(jumpLine->activeSelf()) << "the first runner at the goal hides the jump line";
    EXPECT_FALSE(second.IsGoalIn());
    EXPECT_EQ(first.gameObject().layerName(), "CharaNoHit");
    EXPECT_EQ(first.Status(), chara_test::Status::Lose) << "it coasts to a stop";

    ASSERT_TRUE(runUntil([&] { return second.IsGoalIn(); }, 600));
    // Two more seconds or so give a repeated arrival time to show up in the counts.
    frames(120);
    EXPECT_EQ(gm->GoalChara, 2) << "one arrival each";
    EXPECT_EQ(haptics.pulseCount(), pulsesBefore + 2) << "one pulse each";
    EXPECT_LT(first.transform().position().z, GoalZ + 3) << "stopped just past the goal";
}

TEST_F(RunnerGoalTest, AnNpcRunnerArrivesAndStopsOnceItLeavesTheGoal) {
    game::NpcControl& npc = npcRunner({0, 0, 2});
    play();
    ASSERT_TRUE(runUntil([&] { return gm->GoalChara == 1; }, 600));
    EXPECT_FALSE(jumpLine->activeSelf());
    EXPECT_EQ(npc.gameObject().layerName(), "GrndOnly");
    // Arriving and stopping are separate moments: the count rises first, and the End status comes
    // only after the runner has slowed down.
    ASSERT_TRUE(runUntil([&] { return npc.status == game::NpcControl::eStatus::End; }, 600))
        << "past the goal it slows to a halt";
    EXPECT_EQ(gm->GoalChara, 1);
}

TEST_F(RunnerGoalTest, ThePlayersRunnerPassesWithoutArriving) {
    RivalControl& player = rival({0, 0, 2});
    // Only the layer sets this runner apart from the rivals in the first test; the template is the
    // same.
    player.gameObject().setLayer(world.layers().layerIndex("Player"));
    play();
    // Beyond z 8 the runner has left the box, whose far side is at 6.5, so the checks below cover
    // the whole crossing.
    ASSERT_TRUE(runUntil([&] { return player.transform().position().z > GoalZ + 2; }, 600));
    EXPECT_FALSE(player.IsGoalIn());
    EXPECT_EQ(gm->GoalChara, 0);
    EXPECT_EQ(engine.service<Haptics>().pulseCount(), 0);
    EXPECT_TRUE(jumpLine->activeSelf());
}

}  // namespace
