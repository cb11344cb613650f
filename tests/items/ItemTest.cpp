/*
 * These tests drive pooled items through their whole life: resting and spinning, being thrown,
 * being taken and being reused. Each test gets an item from the object pool with take(), or with
 * resting(), which also restarts it and runs a frame. It then moves runner bodies onto the item or
 * advances frames, and reads back the item's layer, body state, position and active flag. A
 * parameterised suite varies the runner's layer and kind to pin down who may take an item and who
 * gets credit for it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "../stage/ArenaFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/chara/RivalControl.h"
#include "game/core/ObjectPool.h"
#include "game/items/ItemControl.h"

namespace {

using engine::Vec3;
using game::ItemControl;

/// The turn, in degrees, between two rotations.
float degreesBetween(engine::Quat a, engine::Quat b) {
    // A rotation and its negated quaternion are the same turn, so the sign of the dot product is
    // dropped. Rounding can push the dot just above 1, where acos would give NaN, hence the min.
    // For a 90 degree turn the dot is about 0.707, acos gives 45 degrees and doubling gives 90.
    return glm::degrees(2 * std::acos(std::min(1.0f, std::fabs(glm::dot(a, b)))));
}

class ItemTest : public arena_test::ArenaFixture {
  protected:
    void SetUp() override {
        startStage();
        gm->prefabItem = tmpl("Prefabs/Item/Gem");
        coinItem = tmpl("Prefabs/Item/ItemCoin");
    }
    // Hands out the item as the pool delivers it, without Restart, so tests can see an item that
    // has no spin yet. The template must carry an ItemControl, because the component is
    // dereferenced unchecked.
    ItemControl& take(const engine::TemplateRef& kind, Vec3 at) {
        engine::GameObject* obj = game::ObjectPool::instance()->GetPooledObject(kind, at, engine::kIdentity);
        return *obj->getComponent<ItemControl>();
    }
    ItemControl& resting(const engine::TemplateRef& kind, Vec3 at) {
        ItemControl& item = take(kind, at);
        item.Restart();
        frame();
        return item;
    }
    /// A runner body in `layer`, parked away from the items; a rival when `rival`.
    engine::GameObject& runner(const std::string& layer, bool rival) {
        // The body starts at z 60 while the items lie near z 10, so the settling frame below
        // cannot touch an item before the test wants it to.
        engine::GameObject& obj = world.createObject("Runner");
        obj.setLayer(world.layers().layerIndex(layer));
        obj.transform().setPosition({0, 0, 60});
        auto& body = obj.addComponent<engine::Rigidbody>();
        body.setUseGravity(false);
        auto& capsule = obj.addComponent<engine::CapsuleCollider>();
        capsule.setHeight(1.8f);
        capsule.setRadius(0.3f);
        capsule.setCenter({0, 0.9f, 0});
        if (rival) obj.addComponent<game::RivalControl>();
        frame();
        return obj;
    }
    // Puts the runner's feet at height 0 under the item. Its capsule then spans 0 to 1.8, which
    // encloses an item resting at 0.7, and the two frames let the physics report the contact.
    void walkInto(engine::GameObject& who, const ItemControl& item) {
        const Vec3 p = item.transform().position();
        who.transform().setPosition({p.x, 0, p.z});
        frames(2);
    }
    static game::RivalControl* rivalOf(engine::GameObject& obj) {
        return obj.getComponent<game::RivalControl>();
    }

    engine::TemplateRef coinItem;
};

// Half a second at 150 to 210 degrees per second turns the item by 75 to 105 degrees. That stays
// under 180, so degreesBetween, which gives the shorter turn, still measures the whole spin.
TEST_F(ItemTest, ARestingItemSpinsAboutItsOwnUpAxisAtItsRandomSpeed) {
    ItemControl& item = resting(gm->prefabItem, {0, 0.7f, 10});
    EXPECT_GE(item.rotSpeed, 150.0f);
    EXPECT_LE(item.rotSpeed, 210.0f);
    EXPECT_TRUE(item.getComponent<engine::Rigidbody>()->isKinematic());
    const engine::Quat before = item.transform().rotation();
    seconds(0.5f);
    const engine::Quat after = item.transform().rotation();
    EXPECT_NEAR(degreesBetween(before, after), item.rotSpeed * 0.5f, 2.0f);
    EXPECT_TRUE(engine::nearlyEqual(after * engine::kUp, engine::kUp)) << "turns about its vertical axis";
    EXPECT_EQ(item.gameObject().layerName(), "Item");
}

// One runner and item pairing with its expected outcome. isPlayer and gems count only when rival
// is set, since both concern the RivalControl component.
struct TakerCase {
    std::string name;
    std::string layer;
    bool rival;
    bool isPlayer;
    bool coin;
    bool taken;
    int gems;  ///< gems the runner holds afterwards
};

// GoogleTest finds this overload by argument type and prints the case name in its messages instead
// of the raw bytes of the struct.
void PrintTo(const TakerCase& c, std::ostream* os) { *os << c.name; }

class ItemTakerTest : public ItemTest, public testing::WithParamInterface<TakerCase> {};

TEST_P(ItemTakerTest, WhoTakesTheItemFollowsTheirLayer) {
    const TakerCase c = GetParam();
    engine::GameObject& who = runner(c.layer, c.rival);
    if (c.rival) rivalOf(who)->IsPlayer = c.isPlayer;
    ItemControl& item = resting(c.coin ? coinItem : gm->prefabItem, {0, 0.7f, 10});
    walkInto(who, item);
    EXPECT_EQ(!item.gameObject().activeSelf(), c.taken);
    if (c.rival) {
        EXPECT_EQ(rivalOf(who)->pickedGem, c.gems);
        if (c.gems > 0) {
            EXPECT_FLOAT_EQ(rivalOf(who)->maxSpeed, 3.25f);
        }
    }
}

// Runners in the Player, Npc and CharaNoHit layers remove the item, while Default leaves it lying.
// Only a gem taken by a rival whose IsPlayer is false raises pickedGem; a coin does not.
INSTANTIATE_TEST_SUITE_P(
    Layers, ItemTakerTest,
    testing::Values(TakerCase{"PlayerTakesAGemForNobody", "Player", false, false, false, true, 0},
                    TakerCase{"RivalGemSpeedsUp", "Npc", true, false, false, true, 1},
                    TakerCase{"RivalCoinCountsForNobody", "Npc", true, false, true, true, 0},
                    TakerCase{"NpcRunnerWithoutRivalTakesTheGem", "Npc", false, false, false, true, 0},
                    TakerCase{"SlidingRivalStillSpeedsUp", "CharaNoHit", true, false, false, true, 1},
                    TakerCase{"SlidingPlayerJustTakesIt", "CharaNoHit", true, true, false, true, 0},
                    TakerCase{"SceneryLeavesIt", "Default", false, false, false, false, 0}),
    [](const testing::TestParamInfo<TakerCase>& p) { return p.param.name; });

TEST_F(ItemTest, TwoRivalsReachingAGemInOneStepSpeedUpOnlyOne) {
    engine::GameObject& a = runner("Npc", true);
    engine::GameObject& b = runner("Npc", true);
    ItemControl& item = resting(gm->prefabItem, {0, 0.7f, 10});
    // Both bodies are placed before any frame runs, because walkInto would let the first one take
    // the gem alone. With radius 0.3 they cover x -0.5 to 0.1 and -0.1 to 0.5, so both reach the
    // item at x 0.
    a.transform().setPosition({-0.2f, 0, 10});
    b.transform().setPosition({0.2f, 0, 10});
    frames(2);
    EXPECT_FALSE(item.gameObject().activeSelf());
    // Only the sum is checked, as either rival may be served first.
    EXPECT_EQ(rivalOf(a)->pickedGem + rivalOf(b)->pickedGem, 1);
}

TEST_F(ItemTest, AThrownItemFliesOnceLandsAndRestsAtHalfAUnit) {
    ItemControl& item = take(gm->prefabItem, {0, 0.6f, 10});  // never restarted: no spin
    item.Fly({0, 4, 3});
    EXPECT_EQ(item.gameObject().layerName(), "FlyingItem");
    EXPECT_FALSE(item.getComponent<engine::Rigidbody>()->isKinematic());
    frame();
    EXPECT_FALSE(item.reqFly);
    EXPECT_GT(item.getComponent<engine::Rigidbody>()->velocity().y, 3.0f);
    // The cap of 180 frames ends the loop when the item never lands, and the assertion after it
    // then reports the failure.
    for (int i = 0; i < 180 && item.isFlying; ++i) frame();
    ASSERT_FALSE(item.isFlying) << "landed";
    EXPECT_FLOAT_EQ(item.transform().position().y, ItemControl::RestHeight);
    EXPECT_GT(item.transform().position().z, 11.0f);
    EXPECT_EQ(item.gameObject().layerName(), "Item");
    EXPECT_TRUE(item.getComponent<engine::Rigidbody>()->isKinematic());
    const engine::Quat rest = item.transform().rotation();
    seconds(0.5f);
    EXPECT_LT(degreesBetween(rest, item.transform().rotation()), 0.01f) << "a fresh item has no spin";
}

TEST_F(ItemTest, AThrownItemBelowTheSeaIsGoneInItsFirstFrameThere) {
    gm->SeaHeight = -2;
    ItemControl& item = take(gm->prefabItem, {60, 1, 10});  // beside the floor
    item.Fly({0, 0, 0});
    while (item.gameObject().activeSelf()) {
        // The height is read before each frame. An item that is still active may be at most half a
        // unit under the sea at -2, which leaves room for one frame of falling but not for a late
        // removal.
        const float y = item.getComponent<engine::Rigidbody>()->position().y;
        ASSERT_GT(y, -2.5f) << "not removed in time";
        frame();
    }
    EXPECT_LT(item.transform().position().y, -2.0f);
}

TEST_F(ItemTest, ATakenItemIsReusedByThePoolAndRestartedToRest) {
    ItemControl& first = resting(gm->prefabItem, {0, 0.7f, 10});
    first.Fly({0, 2, 0});
    // The item is taken straight after the throw, so it goes back with its flying state still set.
    // Restart must clear that state, or the reused item would fly off from its new place.
    first.itemGetPlayer();
    EXPECT_FALSE(first.gameObject().activeSelf());
    ItemControl& again = resting(gm->prefabItem, {2, 0.7f, 12});
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(game::ObjectPool::instance()->pooledCount(*gm->prefabItem), 1);
    EXPECT_FALSE(again.isFlying);
    EXPECT_EQ(again.gameObject().layerName(), "Item") << "a reused thrown item can be taken again";
    EXPECT_TRUE(again.getComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_TRUE(engine::nearlyEqual(again.transform().position(), {2, 0.7f, 12}));
}

}  // namespace
