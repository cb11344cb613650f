/*
 * Takes objects and components through creation, activation, enabling and destruction in a live
 * world and checks which hooks run and in what order. Probe records entries such as "a.create" in
 * a shared list, and take() returns that list and empties it, so each check sees only the calls
 * made since the last one. On an active object create and enable run at once, while start waits
 * for a frame and destruction for a frame's end.
 */
#include <gtest/gtest.h>

#include "Probe.h"

using namespace engine;
using probe::calls;
using probe::Probe;

class LifecycleTest : public testing::Test {
  protected:
    void SetUp() override {
        // Registration and clearing come before each test, since the call list may still hold
        // entries from the one before.
        probe::registerTypeProbe(TypeRegistry::instance());
        calls().clear();
    }
    void frame() { engine.frame(1.0f / 60); }
    std::vector<std::string> take() {
        auto c = calls();
        calls().clear();
        return c;
    }
    Engine engine;
    World& world = engine.world();
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, HooksRunInFrameOrder) {
    struct Case {
        const char* name;
        std::function<void(LifecycleTest&)> act;
        Calls expected;
    };
    GameObject& a = world.createObject("a");
    a.addComponent<Probe>();
    EXPECT_EQ(take(), (Calls{"a.create", "a.enable"}));
    frame();
    EXPECT_EQ(take(), (Calls{"a.start", "a.update", "a.late"}));

    // Created during a frame: set-up in the following frame.
    struct Spawner : Component {
        void onUpdate() override {
            // Without this guard every frame would add another "b" and the expected lists below
            // would not hold.
            if (done) return;
            done = true;
            engine().world().createObject("b").addComponent<Probe>();
        }
        bool done = false;
    };
    GameObject& s = world.createObject("s");
    s.addComponent<Spawner>();
    frame();
    // b is created in the middle of the update pass, so it gets create and enable at once but no
    // update or late call in this frame. a.late comes last because late calls run after the
    // updates.
    EXPECT_EQ(take(), (Calls{"a.update", "b.create", "b.enable", "a.late"}));
    frame();
    EXPECT_EQ(take(), (Calls{"b.start", "a.update", "b.update", "a.late", "b.late"}));

    a.setActive(false);
    EXPECT_EQ(take(), (Calls{"a.disable"}));
    frame();
    EXPECT_EQ(take(), (Calls{"b.update", "b.late"}));
    a.setActive(true);
    EXPECT_EQ(take(), (Calls{"a.enable"}));  // no second creation or start

    world.destroy(a);
    frame();  // still called this frame; gone at its end
    EXPECT_EQ(take(), (Calls{"a.update", "b.update", "a.late", "b.late", "a.disable", "a.destroy"}));
}

TEST_F(LifecycleTest, ObjectsCreatedInactiveAreCreatedWhenFirstActivated) {
    GameObject& o = world.createObject("o");
    o.setActive(false);
    o.addComponent<Probe>();
    frame();
    EXPECT_TRUE(take().empty());
    // Adding the component to an inactive object called nothing, not even create, so the whole
    // sequence from create to late follows from this point.
    o.setActive(true);
    frame();
    EXPECT_EQ(take(), (Calls{"o.create", "o.enable", "o.start", "o.update", "o.late"}));
}

TEST_F(LifecycleTest, DeactivatingAParentStopsItsChildren) {
    GameObject& p = world.createObject("p");
    GameObject& c = world.createObject("c", &p.transform());
    c.addComponent<Probe>();
    frame();
    take();
    p.setActive(false);
    EXPECT_TRUE(c.activeSelf());
    EXPECT_FALSE(c.activeInHierarchy());
    EXPECT_EQ(take(), (Calls{"c.disable"}));
    // find passes over c although its own active flag is still set: an inactive parent is enough
    // to hide it.
    EXPECT_EQ(world.find("c"), nullptr);
}

TEST_F(LifecycleTest, LowerExecutionOrderStartsFirst) {
    for (auto [name, order] : {std::pair{"late", 5}, {"early", -100}, {"plain", 0}}) {
        // The order is set after addComponent has already run create and enable, so it can only
        // affect the calls still to come, here the starts.
        world.createObject(name).addComponent<Probe>().order = order;
    }
    // Throws away the create and enable calls so that the first three entries left are the starts.
    take();
    frame();
    const Calls c = take();
    EXPECT_EQ(Calls(c.begin(), c.begin() + 3), (Calls{"early.start", "plain.start", "late.start"}));
}

TEST_F(LifecycleTest, DisabledComponentsGetNoCalls) {
    GameObject& o = world.createObject("o");
    Probe& p = o.addComponent<Probe>();
    take();
    p.setEnabled(false);
    frame();
    EXPECT_EQ(take(), (Calls{"o.disable"}));
    p.setEnabled(true);
    frame();
    // Start was held back while the component was disabled and comes on its first enabled frame,
    // not on the frame that was skipped.
    EXPECT_EQ(take(), (Calls{"o.enable", "o.start", "o.update", "o.late"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredAndWeakHandlesEmpty) {
    GameObject& parent = world.createObject("parent");
    GameObject& child = world.createObject("child", &parent.transform());
    Probe& probe = child.addComponent<Probe>();
    Ref<GameObject> parentRef(&parent);
    Ref<Probe> probeRef(&probe);
    Ref<Transform> childTransform(&child.transform());
    world.destroy(parent);
    EXPECT_TRUE(parentRef);  // lives to the end of the frame
    // Lookups stop seeing the object as soon as destroy is called, even though handles to it still
    // work until the frame ends.
    EXPECT_EQ(world.find("parent"), nullptr);
    frame();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(probeRef);
    // Destroying the parent takes the child with it, so handles to the child's component and
    // transform empty as well.
    EXPECT_FALSE(childTransform);
    EXPECT_EQ(parentRef.get(), nullptr);
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsItsObject) {
    GameObject& o = world.createObject("o");
    Probe& p = o.addComponent<Probe>();
    Ref<Probe> ref(&p);
    frame();
    take();
    world.destroy(p);
    EXPECT_EQ(o.getComponent<Probe>(), nullptr);
    frame();
    EXPECT_EQ(take(), (Calls{"o.disable", "o.destroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(world.find("o"), &o);
}

TEST_F(LifecycleTest, FindsSeeOnlyActiveObjects) {
    GameObject& a = world.createObject("a");
    a.setTag("Player");
    a.addComponent<Probe>();
    EXPECT_EQ(world.findWithTag("Player"), &a);
    EXPECT_NE(world.findObjectOfType<Probe>(), nullptr);
    a.setActive(false);
    EXPECT_EQ(world.findWithTag("Player"), nullptr);
    EXPECT_EQ(world.findObjectOfType<Probe>(), nullptr);
    EXPECT_TRUE(world.findAllWithTag("Player").empty());
}

TEST_F(LifecycleTest, UnknownTagIsRefused) {
    GameObject& a = world.createObject("a");
    a.setTag("NoSuchTag");
    // A refused tag leaves the object with the one it had, here the default "Untagged".
    EXPECT_EQ(a.tag(), "Untagged");
}

TEST_F(LifecycleTest, AnObjectDestroyedAtCreationNeverStarts) {
    struct SelfDestruct : Component {
        bool started = false;
        // Runs inside addComponent, so the object is already marked for destruction before its
        // first frame.
        void onCreate() override { engine().world().destroy(gameObject()); }
        void onStart() override { started = true; }
    };
    GameObject& o = world.createObject("o");
    Ref<SelfDestruct> c(&o.addComponent<SelfDestruct>());
    bool startedBeforeGone = false;
    frame();
    // The handle is tested first because it may be empty after the frame, and started can be read
    // only through a live component.
    startedBeforeGone = c && c->started;
    EXPECT_FALSE(startedBeforeGone);
    EXPECT_FALSE(c);
}
