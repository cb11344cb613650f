/*
 * Checks how a trigger volume starts the gimmicks in its list and then removes itself, and what a
 * gimmick does before and after its activation. The fixture builds a trigger from a list of
 * gimmicks, and doors that wait instead of starting by themselves. Tests place a runner outside
 * the volume, let frames pass, then move it inside, so that physics reports an entry; results are
 * read a few frames later.
 */
#include <string>
#include <vector>

#include "GimmickFixture.h"
#include "engine/physics/BoxCollider.h"
#include "game/gimmicks/GmkActivateTrigger.h"
#include "game/gimmicks/GmkDoor.h"
#include "game/gimmicks/GmkShutter.h"

using namespace engine;
using game::GmkActivateTrigger;
using game::GmkDoor;
using game::GmkShutter;

namespace {

class ActivatorTest : public gimmicks_test::GimmickFixture {
  protected:
    // The list may be empty or hold null entries; both are stored as given, so tests can build
    // incomplete triggers.
    GmkActivateTrigger& trigger(Vec3 pos, std::vector<game::GmkActivator*> list) {
        GameObject& obj = world.createObject("Trigger");
        obj.transform().setPosition(pos);
        BoxCollider& box = obj.addComponent<BoxCollider>();
        box.setSize({6, 2, 1});
        box.setTrigger(true);
        GmkActivateTrigger& t = obj.addComponent<GmkActivateTrigger>();
        for (game::GmkActivator* g : list) t.gmks.emplace_back(g);
        return t;
    }
    GmkDoor& waitingDoor() {
        GmkDoor& d = gimmick<GmkDoor>({0, 0, 20});
        // Cleared before the door has had a frame, so it cannot begin its countdown on its own.
        d.active = false;
        return d;
    }
};

struct EntryCase {
    const char* name;
    const char* layer;
    const char* tag;
    bool fires;
};
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class TriggerEntryTest : public ActivatorTest, public testing::WithParamInterface<EntryCase> {};

TEST_P(TriggerEntryTest, OnlyThePlayersCharacterFiresTheTrigger) {
    const EntryCase c = GetParam();
    GmkDoor& first = waitingDoor();
    GmkDoor& second = waitingDoor();
    GmkActivateTrigger& t = trigger({0, 1, 10}, {&first, &second});
    // The trigger destroys its object when it fires, so the test keeps a Ref, which turns false
    // then, instead of using t afterwards.
    const Ref<GameObject> trig(&t.gameObject());
    // The volume reaches from Z 9.5 to 10.5, so a body at Z 5 starts clear of it and enters only
    // when moved.
    GameObject& runner = body(c.layer, c.tag, {0, 1, 5});
    play();
    frames(3);
    runner.transform().setPosition({0, 1, 10});
    frames(3);
    EXPECT_EQ(first.active, c.fires);
    EXPECT_EQ(second.active, c.fires);
    EXPECT_EQ(static_cast<bool>(trig), !c.fires);
}

INSTANTIATE_TEST_SUITE_P(Entries, TriggerEntryTest,
                         testing::Values(EntryCase{"PlayerLayer", "Player", "Untagged", true},
                                         EntryCase{"PlayerTagInOtherLayer", "Default", "Player", true},
                                         EntryCase{"Rival", "Npc", "Untagged", false},
                                         EntryCase{"HangingBall", "BallHolding", "Untagged", false}),
                         [](const testing::TestParamInfo<EntryCase>& c) {
                             // Becomes part of the test's name, so the case names may hold only
                             // letters, digits and underscores.
                             return std::string(c.param.name);
                         });

TEST_F(ActivatorTest, EmptyListOrEmptyEntriesStillRemoveTheTrigger) {
    GmkDoor& door = waitingDoor();
    GmkActivateTrigger& empty = trigger({-10, 1, 10}, {});
    // The empty entry comes first, so the door opens only if the trigger goes on past it.
    GmkActivateTrigger& holed = trigger({10, 1, 10}, {nullptr, &door});
    const Ref<GameObject> emptyObj(&empty.gameObject()), holedObj(&holed.gameObject());
    GameObject& a = body("Player", "Untagged", {-10, 1, 0});
    GameObject& b = body("Player", "Untagged", {10, 1, 0});
    frames(2);
    EXPECT_TRUE(logged("gmks[0] is empty"));
    a.transform().setPosition({-10, 1, 10});
    b.transform().setPosition({10, 1, 10});
    frames(3);
    EXPECT_FALSE(emptyObj);
    EXPECT_FALSE(holedObj);
    EXPECT_TRUE(door.active);
}

TEST_F(ActivatorTest, SleepTimeCountsOnlyOnceActivatedAndReady) {
    GmkDoor& door = waitingDoor();
    door.sleepTime = 0.49f;  // clear of a frame boundary: the 30th frame takes it below 0
    frames(30);              // not ready
    play();
    frames(30);  // ready but waiting for its trigger
    EXPECT_FLOAT_EQ(door.sleepTime, 0.49f);
    door.Activate();
    frames(30);
    EXPECT_FLOAT_EQ(door.yang, 0);
    frames(1);  // the first opening frame comes after the one that reached 0
    EXPECT_NEAR(door.yang, 300 * Dt, 1e-4f);
    // At 5 degrees a frame, the 17 frames so far reach 85 degrees, one short of the end. The next
    // two pass the limit, and the angle stops at exactly 90.
    frames(16);  // 0.3 s of opening is 18 frames
    EXPECT_EQ(door.step, 0);
    frames(2);
    EXPECT_EQ(door.step, 1);
    EXPECT_FLOAT_EQ(door.yang, 90);
}

TEST_F(ActivatorTest, ShutterClosesOntoTheHeightItHadWhenActivated) {
    auto shutter = [&](Vec3 pos) -> GmkShutter& {
        GmkShutter& s = gimmick<GmkShutter>(pos);
        GameObject& plate = world.createObject("Plate", &s.transform());
        plate.transform().setLocalPosition({0, 3, 0});
        s.trnsShutter = &plate.transform();
        return s;
    };
    GmkShutter& activated = shutter({0, 1, 10});
    GmkShutter& free = shutter({5, 1, 10});
    activated.active = false;
    play();
    frames(2);
    // The height is 0.5 only during Activate and 1 again afterwards. A shutter that read its
    // height later would close at 1.2, not 0.7.
    activated.transform().setPosition({0, 0.5f, 10});
    activated.Activate();
    activated.transform().setPosition({0, 1, 10});  // the base it closes onto is the one read above
    frames(framesFor(3.0f));
    EXPECT_EQ(activated.step, 1);
    // The plate rests 0.2 above the base height: 0.5 + 0.2 here, and 0 + 0.2 for the shutter that
    // was never activated.
    EXPECT_FLOAT_EQ(activated.trnsShutter->position().y, 0.7f);
    EXPECT_EQ(free.step, 1);
    EXPECT_FLOAT_EQ(free.trnsShutter->position().y, 0.2f);  // never activated: base height 0
}

}  // namespace
