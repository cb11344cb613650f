/*
 * Tests when a CommonGenTrigger fires its hook, using a subclass that counts the calls. A
 * kinematic visitor is moved into the trigger box and out again, so each pass makes one entry for
 * the trigger to accept or ignore. Layer, tag, sleep, interval and lifetime decide which it is.
 */
#include <gtest/gtest.h>

#include "../stage/ArenaFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/items/CommonGenTrigger.h"

namespace {

using engine::Vec3;

/// Counts the firings of the trigger's hook.
class CountingTrigger : public game::CommonGenTrigger {
  public:
    static void reflect(engine::TypeBuilder<CountingTrigger>& t) { t.base<game::CommonGenTrigger>(); }
    void ActivateGenerator(int genid) override {
        ++fired;
        lastId = genid;
    }
    int fired = 0;
    // Starts at a value other than the genId of 7, so a test can tell that the id was really
    // passed on.
    int lastId = -1;
};
QUIVER_REGISTER_COMPONENT(CountingTrigger)

class GenTriggerTest : public arena_test::ArenaFixture {
  protected:
    // The centre of the trigger box. Away lies 20 units further along Z, well clear of a box that
    // is 1 deep.
    static constexpr Vec3 Inside{0, 1, 20};
    static constexpr Vec3 Away{0, 1, 40};

    void SetUp() override {
        // Done before addComponent below, so the type is known to the registry when the component
        // is created.
        registerTypeCountingTrigger(engine::TypeRegistry::instance());
        startStage();
        engine::GameObject& obj = world.createObject("GenTrigger");
        obj.transform().setPosition(Inside);
        obj.addComponent<engine::BoxCollider>().setSize({4, 2, 1});
        obj.getComponent<engine::BoxCollider>()->setTrigger(true);
        trigger = &obj.addComponent<CountingTrigger>();
        trigger->genId = 7;
    }
    /// A kinematic body in `layer` (and with `tag`), parked away from the trigger.
    engine::GameObject& visitor(const std::string& layer, const std::string& tag = "Untagged") {
        engine::GameObject& obj = world.createObject("Visitor");
        obj.setLayer(world.layers().layerIndex(layer));
        obj.setTag(tag);
        obj.transform().setPosition(Away);
        obj.addComponent<engine::Rigidbody>().setKinematic(true);
        obj.addComponent<engine::SphereCollider>().setRadius(0.3f);
        // Lets the physics see the body at Away first, so that a later move to Inside counts as an
        // entry.
        frame();
        return obj;
    }
    // Two frames at each place give the physics time to report the entry and then the exit;
    // without the exit, a second pass would not be a new entry.
    void pass(engine::GameObject& obj) {
        obj.transform().setPosition(Inside);
        frames(2);
        obj.transform().setPosition(Away);
        frames(2);
    }

    CountingTrigger* trigger = nullptr;
};

TEST_F(GenTriggerTest, OnlyThePlayersLayerOrTagFiresItAndAOneShotSwitchesOff) {
    engine::GameObject& npc = visitor("Npc");
    pass(npc);
    EXPECT_EQ(trigger->fired, 0);
    // On the Default layer, so the tag alone makes it fire. The other tests use the Player layer
    // without the tag.
    engine::GameObject& tagged = visitor("Default", "Player");
    pass(tagged);
    EXPECT_EQ(trigger->fired, 1);
    EXPECT_EQ(trigger->lastId, 7);
    EXPECT_FALSE(trigger->gameObject().activeSelf());
}

TEST_F(GenTriggerTest, ARearmingTriggerFiresAtMostOnceInItsInterval) {
    trigger->isOneShot = false;
    trigger->interval = 10;
    engine::GameObject& runner = visitor("Player");
    pass(runner);
    EXPECT_EQ(trigger->fired, 1);
    EXPECT_FALSE(trigger->isActive);
    seconds(9);
    // Comes a little over 9 s after the firing, inside the interval of 10, and is ignored. It does
    // not restart the interval either, or the trigger would still be inactive 1.1 s later.
    pass(runner);
    EXPECT_EQ(trigger->fired, 1);
    seconds(1.1f);
    EXPECT_TRUE(trigger->isActive);
    pass(runner);
    EXPECT_EQ(trigger->fired, 2);
    EXPECT_TRUE(trigger->gameObject().activeSelf());
}

TEST_F(GenTriggerTest, AnEntryDuringTheSleepIsIgnoredForGoodAndTimersRunBeforePlay) {
    trigger->sleepTime = 1;
    engine::GameObject& runner = visitor("Player");
    runner.transform().setPosition(Inside);  // enters while asleep and stays
    seconds(2);
    EXPECT_FALSE(gm->IsReady);
    EXPECT_EQ(trigger->sleepTime, 0) << "counts from the scene's start";
    // The sleep ended a second ago with the runner still inside, but firing hangs on the entry and
    // not on being there. It has to leave and come in again.
    EXPECT_EQ(trigger->fired, 0);
    runner.transform().setPosition(Away);
    frames(2);
    pass(runner);
    EXPECT_EQ(trigger->fired, 1);
}

TEST_F(GenTriggerTest, ItsLifeTimeSwitchesItOff) {
    trigger->lifeTime = 1.5f;
    // 1.4 s and then 1.6 s in total, on either side of the 1.5 s lifetime. No visitor is needed,
    // as the time runs by itself.
    seconds(1.4f);
    EXPECT_TRUE(trigger->gameObject().activeSelf());
    seconds(0.2f);
    EXPECT_FALSE(trigger->gameObject().activeSelf());
}

}  // namespace
