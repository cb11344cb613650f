/*
 * These tests check how a MedalGenerator lays out items on a grid of lanes and rows and fills it
 * from the object pool. The spawner() helper builds a generator that does not spawn by itself and
 * runs one frame so its layout values are ready; a test then calls GenerateMain and inspects the
 * items found in the world. Covered are the spacing, the order of random draws, rotation,
 * refilling after an item is taken, empty settings and the default automatic spawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <string_view>

#include "../stage/ArenaFixture.h"
#include "game/items/ItemControl.h"
#include "game/items/MedalGenerator.h"

namespace {

using engine::Vec3;
using game::ItemControl;
using game::MedalGenerator;

class MedalGeneratorTest : public arena_test::ArenaFixture {
  protected:
    void SetUp() override {
        startStage();
        gem = tmpl("Prefabs/Item/Gem");
        coin = tmpl("Prefabs/Item/ItemCoin");
    }
    /// A spawner that waits to be told, so its layout can be read first.
    MedalGenerator& spawner(Vec3 position, Vec3 scale, int lanes, int rows, Vec3 euler = {0, 0, 0}) {
        // The fields are set before the first frame, because that frame works out xofs, zofs and
        // orgPos from the scale and counts. Changing the lane or row count afterwards would not
        // match the layout the tests read.
        engine::GameObject& obj = world.createObject("Medals");
        obj.transform().setPosition(position);
        obj.transform().setLocalScale(scale);
        obj.transform().setEulerAngles(euler);
        auto& gen = obj.addComponent<MedalGenerator>();
        gen.lineNum = lanes;
        gen.genNum = rows;
        gen.itemPrefabs = {gem, coin};
        gen.genOnAwake = false;
        frame();
        return gen;
    }
    // Taken items are inactive and do not show up here, so the size of the list is the number of
    // items still lying on the course.
    std::vector<ItemControl*> items() const { return world.findObjectsOfType<ItemControl>(); }
    int logLines(std::string_view text) const {
        return static_cast<int>(
            std::count_if(logCapture.lines().begin(), logCapture.lines().end(),
                          [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }

    engine::TemplateRef gem, coin;
};

// The scale is the size of the area: 6 wide over 3 lanes and 8 long over 4 rows both give a
// spacing of 2. orgPos is the centre of the first cell, so x is 1 - 3 + 1 = -1 and z is 20 - 4 + 1
// = 17, raised to 0.7.
TEST_F(MedalGeneratorTest, OneItemPerRowInOneOfItsLanesAboveTheSpawner) {
    MedalGenerator& gen = spawner({1, 0, 20}, {6, 1, 8}, 3, 4);
    EXPECT_FLOAT_EQ(gen.xofs, 2);
    EXPECT_FLOAT_EQ(gen.zofs, 2);
    EXPECT_TRUE(engine::nearlyEqual(gen.orgPos, {-1, 0.7f, 17}));
    gen.GenerateMain();
    const auto made = items();
    ASSERT_EQ(made.size(), 4u);
    for (size_t row = 0; row < made.size(); ++row) {
        const Vec3 p = made[row]->transform().position();
        EXPECT_FLOAT_EQ(p.z, 17.0f + 2.0f * static_cast<float>(row));
        EXPECT_FLOAT_EQ(p.y, 0.7f);
        // Turns a position back into a lane index: x values of -1, 1 and 3 become 0, 1 and 2.
        // Anything between lanes fails the rounding check.
        const float lane = (p.x + 1) / 2;
        EXPECT_NEAR(lane, std::round(lane), 1e-5f);
        EXPECT_GE(lane, 0);
        EXPECT_LE(lane, 2);
        EXPECT_FALSE(made[row]->isFlying);
        EXPECT_GE(made[row]->rotSpeed, 150.0f) << "restarted";
    }
}

TEST_F(MedalGeneratorTest, EachRowDrawsItsLaneThenItsKind) {
    MedalGenerator& gen = spawner({0, 0, 20}, {6, 1, 30}, 3, 30);
    // This copies the engine's generator, so the test can replay the same draws without advancing
    // the real one. The copy must be made right before GenerateMain, and the draws below must keep
    // the same order and ranges, or every later row is off.
    engine::Random expected = engine.random();
    gen.GenerateMain();
    const auto made = items();
    ASSERT_EQ(made.size(), 30u);
    std::set<int> lanes, kinds;
    // Items of one kind come from one pool list: match them by position, row by row.
    for (int row = 0; row < 30; ++row) {
        const int lane = expected.range(0, 3);
        const int kind = expected.range(0, 2);
        expected.range(150.0f, 210.0f);  // the item's spin, drawn by its restart
        lanes.insert(lane);
        kinds.insert(kind);
        // The lane spacing is 6 / 3 = 2 and the row spacing 30 / 30 = 1, both counted from orgPos.
        const Vec3 want = gen.orgPos + Vec3(2.0f * static_cast<float>(lane), 0, static_cast<float>(row));
        const ItemControl* found = nullptr;
        for (const ItemControl* it : made)
            if (engine::nearlyEqual(it->transform().position(), want)) found = it;
        ASSERT_NE(found, nullptr) << "row " << row;
        EXPECT_EQ(found->type, kind == 0 ? ItemControl::eType::BlueGem : ItemControl::eType::Coin) << row;
    }
    // Makes sure the comparison above met every lane and both kinds, and did not pass on one
    // repeated value.
    EXPECT_EQ(lanes.size(), 3u);
    EXPECT_EQ(kinds.size(), 2u);
}

// A yaw of 90 degrees turns forward from +z to +x. With 2 rows over a length of 4, the cell
// centres lie 1 unit either side of the spawner, so the items land at x -1 and 1 with z still 20.
TEST_F(MedalGeneratorTest, ARotatedSpawnerTurnsItsLanesAndRowsButNotItsItems) {
    MedalGenerator& gen = spawner({0, 0, 20}, {2, 1, 4}, 1, 2, {0, 90, 0});
    EXPECT_TRUE(engine::nearlyEqual(gen.vertVec, {1, 0, 0}));
    gen.GenerateMain();
    const auto made = items();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_TRUE(engine::nearlyEqual(made[0]->transform().position(), {-1, 0.7f, 20}, 1e-3f));
    EXPECT_TRUE(engine::nearlyEqual(made[1]->transform().position(), {1, 0.7f, 20}, 1e-3f));
    frame();
    // The wide tolerance allows for one frame of spin. An item that had inherited the spawner's 90
    // degree turn would face +x and still fail.
    for (const ItemControl* it : made)
        EXPECT_TRUE(
            engine::nearlyEqual(it->transform().rotation() * engine::kForward, engine::kForward, 0.9f))
            << "spun only a little from the identity";
}

TEST_F(MedalGeneratorTest, ALaterBatchRefillsTakenSpotsAndStacksNothingOnAnItemStillResting) {
    // Three rows over a length of 6 put the spots at z 18, 20 and 22. With a single lane the
    // second batch must aim at the same spots again, so the occupied ones have to be skipped.
    MedalGenerator& gen = spawner({0, 0, 20}, {2, 1, 6}, 1, 3);  // one lane: each row's spot is known
    gen.GenerateMain();
    auto made = items();
    ASSERT_EQ(made.size(), 3u);
    ItemControl* taken = made[1];
    const Vec3 takenAt = taken->transform().position();
    taken->itemGetPlayer();
    ASSERT_EQ(items().size(), 2u);

    gen.GenerateMain();
    made = items();
    ASSERT_EQ(made.size(), 3u) << "only the taken spot gets a new item";
    std::set<float> rows;
    for (const ItemControl* it : made) rows.insert(it->transform().position().z);
    EXPECT_EQ(rows.size(), 3u) << "one item per row";
    EXPECT_TRUE(std::any_of(made.begin(), made.end(), [&](const ItemControl* it) {
        return engine::nearlyEqual(it->transform().position(), takenAt);
    }));
}

// With no lanes the spacing is 0 rather than the result of a division by zero. Two calls on the
// same generator log one line. The second generator has the same object name, so its own message
// brings the count to 2.
TEST_F(MedalGeneratorTest, NoLanesNoKindsOrNoRowsSpawnNothingAndSaySoOnce) {
    MedalGenerator& noLanes = spawner({0, 0, 20}, {6, 1, 8}, 0, 4);
    EXPECT_EQ(noLanes.xofs, 0);
    noLanes.GenerateMain();
    noLanes.GenerateMain();
    EXPECT_TRUE(items().empty());
    EXPECT_EQ(logLines("MedalGenerator \"Medals\""), 1);

    MedalGenerator& noKinds = spawner({0, 0, 20}, {6, 1, 8}, 3, 4);
    noKinds.itemPrefabs.clear();
    noKinds.GenerateMain();
    EXPECT_TRUE(items().empty());
    EXPECT_EQ(logLines("MedalGenerator \"Medals\""), 2);

    spawner({0, 0, 20}, {6, 1, 8}, 3, 0).GenerateMain();
    EXPECT_TRUE(items().empty());
}

TEST_F(MedalGeneratorTest, ByDefaultItSpawnsAtItsFirstFrameBeforePlayAndSwitchesOff) {
    // Built by hand because spawner() turns genOnAwake off, and here the default value is what is
    // tested.
    engine::GameObject& obj = world.createObject("Medals");
    obj.transform().setPosition({0, 0, 20});
    obj.transform().setLocalScale({4, 1, 6});
    auto& gen = obj.addComponent<MedalGenerator>();
    gen.lineNum = 2;
    gen.genNum = 3;
    gen.itemPrefabs = {gem};
    frame();
    EXPECT_FALSE(gm->IsReady);
    EXPECT_EQ(items().size(), 3u);
    EXPECT_FALSE(obj.activeSelf());
}

}  // namespace
