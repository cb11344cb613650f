/*
 * Checks obstacles that move parts out of the way or into it: door leaves and a gate, which open
 * once and stay open, and a pile whose post keeps rising and sinking. The fixture builds their
 * moving parts as plain child objects and links them by pointer before the first frame. Tests then
 * compare heights, angles, step or status and the collider's state, with timings that rest on 60
 * frames per second.
 */
#include "GimmickFixture.h"
#include "engine/physics/BoxCollider.h"
#include "game/gimmicks/GmkDoor.h"
#include "game/gimmicks/GmkGate.h"
#include "game/gimmicks/GmkPile.h"

using namespace engine;
using game::GmkDoor;
using game::GmkGate;
using game::GmkPile;

namespace {

class ObstacleTest : public gimmicks_test::GimmickFixture {
  protected:
    // `local` is relative to the parent, so a turned or raised gimmick carries the child with it.
    GameObject& child(Component& parent, const char* name, Vec3 local) {
        GameObject& obj = world.createObject(name, &parent.transform());
        obj.transform().setLocalPosition(local);
        return obj;
    }
    // `postY` is a world height, turned into a local one by taking off the gimmick's own. `isUp`
    // picks the first move: false starts at the bottom and rises, true keeps the given height and
    // sinks.
    GmkPile& pile(Vec3 pos, bool isUp, float postY) {
        GmkPile& p = gimmick<GmkPile>(pos);
        GameObject& post = child(p, "Post", {0, postY - pos.y, 0});
        post.addComponent<BoxCollider>().setSize({0.6f, 1.5f, 0.6f});
        p.trnsPile = &post.transform();
        p.isUp = isUp;
        return p;
    }
    static float postY(const GmkPile& p) { return p.trnsPile->position().y; }
    // pile() does not set colli, so the tests read this after at least one frame has run.
    static bool blocks(const GmkPile& p) { return p.colli->enabled(); }
};

TEST_F(ObstacleTest, DoorLeavesEndAtAbsoluteWorldYawsWhateverTheDoorsTurn) {
    // With this 30 degree yaw, leaves turned relative to the door would end at 300 and 120 instead
    // of 270 and 90.
    GmkDoor& door = gimmick<GmkDoor>({0, 0, 10}, {0, 30, 0});
    door.trnsDoorL = &child(door, "Left", {-1, 0, 0}).transform();
    door.trnsDoorR = &child(door, "Right", {1, 0, 0}).transform();
    play();
    frames(30);
    EXPECT_EQ(door.step, 1);
    EXPECT_NEAR(door.trnsDoorL->eulerAngles().y, 270, 1e-3f);
    EXPECT_NEAR(door.trnsDoorR->eulerAngles().y, 90, 1e-3f);
    EXPECT_NEAR(door.trnsDoorL->eulerAngles().x, 0, 1e-3f);
    EXPECT_NEAR(door.trnsDoorL->eulerAngles().z, 0, 1e-3f);
    frames(30);
    EXPECT_NEAR(door.trnsDoorR->eulerAngles().y, 90, 1e-3f);  // open for good
}

TEST_F(ObstacleTest, GateSinksExactlyItsDepthOnceAndStopsBlockingInThatFrame) {
    GmkGate& gate = gimmick<GmkGate>({1, 0.5f, 10});
    gate.gameObject().addComponent<BoxCollider>().setSize({4, 2, 0.3f});
    frames(1);
    play();
    // 0 means not down yet; the loop stops at the first frame that finds step at 1.
    int downFrame = 0;
    for (int f = 1; f <= 40 && downFrame == 0; ++f) {
        frames(1);
        if (gate.step == 1)
            downFrame = f;
        else
            ASSERT_TRUE(gate.col->enabled()) << f;
    }
    // 0.33 s is 19.8 frames, so the 20th finishes the move. At 0.1 a frame it would reach 2.0, and
    // the exact height below shows that the last step is cut to 1.98.
    EXPECT_EQ(downFrame, 20);  // 1.98 / 6 = 0.33 s
    EXPECT_FALSE(gate.col->enabled());
    EXPECT_FLOAT_EQ(gate.transform().position().y, 0.5f - 1.98f);
    EXPECT_FLOAT_EQ(gate.transform().position().x, 1);
    frames(30);
    EXPECT_FLOAT_EQ(gate.transform().position().y, 0.5f - 1.98f);
}

TEST_F(ObstacleTest, PileRisesPausesSinksAndBlocksOnlyWhileOut) {
    GmkPile& p = pile({2, 0, 10}, false, 0.5f);
    frames(1);
    EXPECT_FLOAT_EQ(postY(p), GmkPile::BottomY);  // placed at the bottom under the gimmick
    EXPECT_FLOAT_EQ(p.trnsPile->position().x, 2);
    EXPECT_EQ(p.status, GmkPile::eStatus::Up);
    play();
    // 1.48 at 1.5 per second: about one second up.
    frames(58);
    EXPECT_EQ(p.status, GmkPile::eStatus::Up);
    frames(2);
    EXPECT_EQ(p.status, GmkPile::eStatus::Wait);
    EXPECT_FLOAT_EQ(postY(p), 0);
    EXPECT_TRUE(blocks(p));  // the template's state: the first rise switched nothing
    // The pause at the top lasts about a second as well, checked from both sides: still waiting
    // after 58 frames, sinking after 61.
    frames(58);
    EXPECT_EQ(p.status, GmkPile::eStatus::Wait);
    frames(3);
    EXPECT_EQ(p.status, GmkPile::eStatus::Down);
    // From here on the collider follows the post: off exactly while it rests at the bottom.
    bool sawBottom = false, sawRise = false;
    // A full cycle of sinking, pausing, rising and pausing takes about 4 s, so 8 s cover roughly
    // two.
    for (int f = 0; f < framesFor(8); ++f) {
        frames(1);
        // Wait is used at both ends of the travel; preStatus tells them apart, Down meaning that
        // the post has just sunk.
        const bool atBottom = p.status == GmkPile::eStatus::Wait && p.preStatus == GmkPile::eStatus::Down;
        ASSERT_EQ(blocks(p), !atBottom) << f;
        if (atBottom) {
            sawBottom = true;
            ASSERT_FLOAT_EQ(postY(p), GmkPile::BottomY) << f;
        }
        if (sawBottom && p.status == GmkPile::eStatus::Up) sawRise = true;
        ASSERT_GE(postY(p), GmkPile::BottomY) << f;
        ASSERT_LE(postY(p), 0) << f;
    }
    // Without these flags the loop would also pass for a post that never got to the bottom or
    // never left it again.
    EXPECT_TRUE(sawBottom);
    EXPECT_TRUE(sawRise);
}

TEST_F(ObstacleTest, PileStartingUpKeepsItsHeightUntilItSinks) {
    GmkPile& p = pile({0, 0, 10}, true, 0.3f);
    p.sleepTime = 0.25f;
    // 20 frames are longer than the 0.25 s sleep, yet the post must not move: the sleep starts
    // counting with play().
    frames(20);
    EXPECT_FLOAT_EQ(postY(p), 0.3f);
    EXPECT_EQ(p.status, GmkPile::eStatus::Down);
    play();
    frames(15);  // still sleeping
    EXPECT_FLOAT_EQ(postY(p), 0.3f);
    // From 0.3 down to -1.48 is 1.78 units, about 1.19 s at 1.5 per second, so after 1.3 s the
    // post is in its pause at the bottom.
    frames(framesFor(1.3f));
    EXPECT_EQ(p.status, GmkPile::eStatus::Wait);
    EXPECT_EQ(p.preStatus, GmkPile::eStatus::Down);
    EXPECT_FLOAT_EQ(postY(p), GmkPile::BottomY);
    EXPECT_FALSE(blocks(p));
}

}  // namespace
