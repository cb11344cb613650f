/*
 * Runs an object pool inside a real engine world and checks which object each request gives back.
 * A request names a template and a pose; the pool reuses the earliest created object of that
 * template that is inactive in the hierarchy, or makes a new one under its own object. Objects go
 * back through ReleasePooledObject or by plain deactivation, so the active state alone decides
 * what is free. Destruction takes effect at the end of a frame, so tests that destroy something
 * step the engine before they count entries.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "game/core/ObjectPool.h"

using namespace engine;
using game::ObjectPool;

class ObjectPoolTest : public testing::Test {
  protected:
    // Builds the template in memory as a root with one child, so no asset has to be loaded.
    static TemplateRef makeTemplate(const std::string& name, int id) {
        ObjectData root;
        root.name = name;
        ObjectData child;
        child.name = "Child";
        root.children.push_back(child);
        return std::make_shared<Template>(id, "test/" + name, "test", root);
    }
    GameObject* take(const TemplateRef& t, Vec3 at = Vec3(0), Quat rot = kIdentity) {
        return ObjectPool::instance()->GetPooledObject(t, at, rot);
    }
    void frame() { engine.frame(1.0f / 60); }

    Engine engine;
    // Refers into engine, so it must stay declared after it: members are initialised in
    // declaration order.
    World& world = engine.world();
    TemplateRef spark = makeTemplate("Spark", 700001);
    TemplateRef puff = makeTemplate("Puff", 700002);
};

TEST_F(ObjectPoolTest, TheFirstRequestCreatesThePoolAndOneObjectUnderIt) {
    // Looked up by name before anything has asked for the pool's instance.
    EXPECT_EQ(world.find("ObjectPool"), nullptr);
    GameObject* a = take(spark, {1, 2, 3}, angleAxis(90, kUp));
    ASSERT_NE(a, nullptr);
    ObjectPool* pool = ObjectPool::instance();
    EXPECT_EQ(&pool->gameObject(), world.find("ObjectPool"));
    EXPECT_EQ(a->transform().parent(), &pool->transform());
    EXPECT_EQ(a->transform().position(), Vec3(1, 2, 3));
    // A yaw of 90 degrees turns forward into right, which shows that the rotation is applied as
    // well as the position.
    EXPECT_TRUE(nearlyEqual(a->transform().forward(), kRight));
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(pool->pooledCount(*spark), 1);
    EXPECT_EQ(pool->pooledCount(*puff), 0);
}

TEST_F(ObjectPoolTest, AReleasedObjectComesBackMovedAndActive) {
    GameObject* a = take(spark);
    ObjectPool::instance()->ReleasePooledObject(*a);
    EXPECT_FALSE(a->activeSelf());
    GameObject* again = take(spark, {4, 0, 0}, angleAxis(-90, kUp));
    EXPECT_EQ(again, a);
    EXPECT_TRUE(again->activeInHierarchy());
    EXPECT_EQ(again->transform().position(), Vec3(4, 0, 0));
    EXPECT_TRUE(nearlyEqual(again->transform().forward(), -kRight));
    EXPECT_EQ(ObjectPool::instance()->pooledCount(*spark), 1);
}

TEST_F(ObjectPoolTest, ObjectsInUseAreNeverHandedOutTwiceAndFreeOnesGoInCreationOrder) {
    GameObject* a = take(spark);
    GameObject* b = take(spark);
    GameObject* c = take(spark);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    GameObject* other = take(puff);
    EXPECT_NE(other, a);
    c->setActive(false);  // deactivating directly gives it back too
    // Given back after c but created before it, so a must be the first to return: release order
    // does not count.
    a->setActive(false);
    EXPECT_EQ(take(spark), a);
    EXPECT_EQ(take(spark), c);
    EXPECT_EQ(ObjectPool::instance()->pooledCount(*spark), 3);
}

TEST_F(ObjectPoolTest, AnActiveObjectUnderAnInactiveParentCountsAsFree) {
    GameObject* a = take(spark);
    GameObject& holder = world.createObject("Holder");
    a->transform().setParent(&holder.transform());
    holder.setActive(false);
    GameObject* again = take(spark);
    EXPECT_EQ(again, a);
    // Its own flag was on all along; only the parent made it inactive. It therefore stays inactive
    // in the hierarchy until it is moved to an active parent.
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(again->transform().parent(), &holder.transform());  // the caller re-parents it
}

TEST_F(ObjectPoolTest, ObjectsDestroyedElsewhereAreSkippedAndDropped) {
    GameObject* stuck = take(spark);
    GameObject* free = take(spark);
    GameObject& target = world.createObject("Target");
    stuck->transform().setParent(&target.transform());
    world.destroy(target);  // takes the stuck object with it at the end of the frame
    free->setActive(false);
    EXPECT_EQ(take(spark), free);  // marked for destruction already: never handed out
    frame();
    // The entry of the destroyed object is gone, which leaves free as the only one.
    EXPECT_EQ(ObjectPool::instance()->pooledCount(*spark), 1);
    free->setActive(false);
    EXPECT_EQ(take(spark), free);
    // The only surviving object is in use again, so this request has to create a second one.
    GameObject* fresh = take(spark);
    EXPECT_NE(fresh, free);
    EXPECT_EQ(ObjectPool::instance()->pooledCount(*spark), 2);
}

TEST_F(ObjectPoolTest, WhenThePoolsObjectIsGoneAFreshPoolStartsEmpty) {
    GameObject* a = take(spark);
    a->setActive(false);
    // The pooled object is a child of the pool's object and dies with it, so a must not be used
    // after the next frame. Comparing b with a would prove nothing, as a new object may get the
    // old address.
    world.destroy(ObjectPool::instance()->gameObject());  // as a scene load does
    frame();
    GameObject* b = take(spark);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(ObjectPool::instance()->pooledCount(*spark), 1);
    EXPECT_EQ(world.find("ObjectPool"), &ObjectPool::instance()->gameObject());
    EXPECT_TRUE(b->activeInHierarchy());
}

TEST_F(ObjectPoolTest, AnEmptyTemplateGivesNothingAndALogLine) {
    std::vector<std::string> lines;
    // Copies each line, because a string_view does not own its text.
    engine.log().setSink([&](LogLevel, std::string_view l) { lines.emplace_back(l); });
    EXPECT_EQ(take(nullptr), nullptr);
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(ObjectPoolTest, AnObjectGivenBackAndTakenUpAgainByOthersIsInUse) {
    GameObject* a = take(spark);
    GameObject* b = take(spark);
    a->setActive(false);
    // A pool that remembered the earlier deactivation would now hand out a while someone else is
    // using it. The state has to be read at the moment of the request.
    a->setActive(true);  // someone else switched it back on
    b->setActive(false);
    EXPECT_EQ(take(spark), b);
    GameObject* fresh = take(spark);
    EXPECT_NE(fresh, a);
    EXPECT_EQ(ObjectPool::instance()->pooledCount(*spark), 3);
}

// Many entries destroyed elsewhere are dropped in a batch; the survivors keep
// their creation order and are still found when they become free.
TEST_F(ObjectPoolTest, DroppingManyDestroyedEntriesKeepsTheOthersInCreationOrder) {
    GameObject& holder = world.createObject("Holder");
    std::vector<GameObject*> kept;
    for (int i = 0; i < 100; ++i) {
        GameObject* o = take(spark);
        // Keeps i = 0, 4, ... 96, which is 25 objects, and leaves 75 to be destroyed between them.
        if (i % 4 == 0) {
            kept.push_back(o);
        } else {
            // Moved out from under the pool, so that destroying the one holder removes them all
            // and leaves the kept ones alone.
            o->transform().setParent(&holder.transform());
        }
    }
    world.destroy(holder);
    frame();
    for (GameObject* o : kept) o->setActive(false);
    // The destroyed entries met on the way are dropped once they are many.
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(take(spark), kept[i]) << i;
    // Exactly the 25 kept ones: the loop created no new object and no destroyed entry is counted.
    EXPECT_EQ(ObjectPool::instance()->pooledCount(*spark), 25);
    // Freed in the order 7, 3 but expected back as 3, 7. Dropping entries by swapping in the last
    // one would break this order.
    kept[7]->setActive(false);
    kept[3]->setActive(false);
    EXPECT_EQ(take(spark), kept[3]);
    EXPECT_EQ(take(spark), kept[7]);
    // Spark is the only template requested here, so its list is the first. Its length must have
    // shrunk from 100 to 25 too.
    EXPECT_EQ(ObjectPool::instance()->listSizes()[0].size, 25);
}
