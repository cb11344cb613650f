// The leader among registered runners and the crown above it.

#include <vector>

#include "CharaFixture.h"
#include "game/chara/CrownControl.h"

using namespace engine;
using game::CharaControl;
using game::CrownControl;
using game::RivalControl;

namespace {

// The manager's crown template is set before any runner is made, because the second registration
// already creates the crown.
class LeaderTest : public chara_test::CharaFixture {
  protected:
    LeaderTest() {
        std::string error;
        cm->prefabCrown = engine.assets().loadTemplate("Prefabs/Npc/Crown", error);
        EXPECT_TRUE(cm->prefabCrown) << error;
    }
    /// A bare runner (no body, no animator) at `pos` with a head 1.8 up, registered.
    RivalControl& runner(Vec3 pos) {
        // The body stays at `pos` and the head is its child, so moving the runner carries the
        // head, and with it the crown's anchor, along.
        GameObject& obj = world.createObject("Runner");
        obj.transform().setPosition(pos);
        GameObject& head = world.createObject("Head", &obj.transform());
        head.transform().setLocalPosition({0, 1.8f, 0});
        auto& r = obj.addComponent<RivalControl>();
        r.trnsHead = &head.transform();
        // Registering by hand lists the runner at once instead of at its first frame, so the order
        // of runner() calls is the registration order that ties depend on.
        cm->AddList(r);
        return r;
    }
    CrownControl* crown() const { return world.findObjectOfType<CrownControl>(); }
    // Reads the active flag of the crown's first child, not of the crown's own object. It is also
    // false when no crown exists, so tests check crown() separately where that matters.
    bool crownShown() const {
        const CrownControl* c = crown();
        return c && c->transform().children().front()->gameObject().activeSelf();
    }
};

TEST_F(LeaderTest, OneRunnerHasNoLeaderAndNoCrown) {
    runner({0, 0, 5});
    frames(2);
    EXPECT_FALSE(cm->FirstChara);
    EXPECT_EQ(crown(), nullptr);
}

TEST_F(LeaderTest, TheFurthestLivingRunnerLeadsAndTiesGoToTheFirstRegistered) {
    RivalControl& a = runner({0, 0, 3});
    RivalControl& b = runner({2, 0, 3});
    ASSERT_NE(crown(), nullptr);  // created by the second registration
    frames(2);
    EXPECT_EQ(cm->FirstChara.get(), &a);
    // A lead of 0.01 is enough: 3.01 against 3 passes the lead to `b`, though `a` registered
    // first.
    b.transform().setPosition({2, 0, 3.01f});
    frames(1);
    EXPECT_EQ(cm->FirstChara.get(), &b);
    // `b` is still ahead at 3.01, so only its being knocked out can hand the lead back to `a`.
    b.Futtobi(b.transform().position());
    frames(1);
    EXPECT_EQ(cm->FirstChara.get(), &a);
}

TEST_F(LeaderTest, ARunnerAtOrBehindTheFloorZNeverLeads) {
    // One runner sits exactly on the floor value and one beyond it. Two are needed, since a single
    // runner has no leader anyway.
    runner({0, 0, -10000});
    runner({0, 0, -20000});
    frames(1);
    EXPECT_FALSE(cm->FirstChara);
}

TEST_F(LeaderTest, TheCrownSpinsAboveTheLeadersHeadHidesWithoutOneAndComesBack) {
    RivalControl& a = runner({0, 0, 3});
    RivalControl& b = runner({2, 0, 1});
    frames(3);
    ASSERT_TRUE(crownShown());
    const Transform& c = crown()->transform();
    // `Ofs` is taken in the head's own space, so the expected point follows the head's rotation as
    // well as its position.
    EXPECT_NEAR(glm::length(c.position() - a.trnsHead->transformPoint(crown()->Ofs)), 0, 1e-4f);
    const float yaw = c.eulerAngles().y;
    frames(15);
    // Adding 360 before the remainder keeps a turn through zero positive: from 350 to 20 degrees
    // gives -330 + 360 = 30.
    EXPECT_NEAR(std::fmod(c.eulerAngles().y - yaw + 360.0f, 360.0f), CrownControl::RotSpd * 15 * Dt, 0.1f);

    a.Futtobi({});
    b.Futtobi({});
    frames(2);
    EXPECT_FALSE(cm->FirstChara);
    EXPECT_FALSE(crownShown());
    // At z 0 this runner is behind both knocked-out ones, so it can lead only because they no
    // longer count.
    RivalControl& late = runner({-2, 0, 0});
    frames(2);
    EXPECT_EQ(cm->FirstChara.get(), &late);
    EXPECT_TRUE(crownShown());
    EXPECT_EQ(world.findObjectsOfType<CrownControl>().size(), 1u);
}

// Rivals placed in the scene race like spawned ones: each registers once at
// its first frame (one a spawner registered already is not listed twice), the
// furthest leads under the crown, and a destroyed one leaves the list and the lead.
TEST_F(LeaderTest, PlacedRivalsRegisterOnceLeadAndLeaveTheListWithTheirObject) {
    RivalControl& spawned = runner({2, 0, 1});
    RivalControl& back = rival({0, 0, 0});
    RivalControl& front = rival({-2, 0, 4});
    EXPECT_EQ(cm->CharaList.size(), 1u) << "placed rivals register at their first frame";
    frames(2);
    ASSERT_EQ(cm->CharaList.size(), 3u);
    EXPECT_EQ(cm->CharaList[0].get(), &spawned);
    EXPECT_EQ(cm->CharaList[1].get(), &back);
    EXPECT_EQ(cm->CharaList[2].get(), &front);
    EXPECT_EQ(cm->FirstChara.get(), &front);
    ASSERT_NE(crown(), nullptr);
    EXPECT_EQ(world.findObjectsOfType<CrownControl>().size(), 1u);

    world.destroy(front.gameObject());
    frames(2);
    ASSERT_EQ(cm->CharaList.size(), 2u);
    EXPECT_EQ(cm->FirstChara.get(), &spawned);
    world.destroy(spawned.gameObject());
    frames(1);
    ASSERT_EQ(cm->CharaList.size(), 1u);
    EXPECT_EQ(cm->CharaList[0].get(), &back);
    EXPECT_FALSE(cm->FirstChara) << "one runner left: no leader";
}

TEST_F(LeaderTest, TheLeaderIsFrozenOnceARunnerReachedTheGoal) {
    RivalControl& a = runner({0, 0, 3});
    RivalControl& b = runner({2, 0, 1});
    frames(1);
    ASSERT_EQ(cm->FirstChara.get(), &a);
    // Setting the count stands for an arrival. Overtaking and knocking out the leader would each
    // change the lead otherwise.
    gm->GoalChara = 1;
    b.transform().setPosition({2, 0, 9});
    a.Futtobi({});
    frames(2);
    EXPECT_EQ(cm->FirstChara.get(), &a);
}

}  // namespace
