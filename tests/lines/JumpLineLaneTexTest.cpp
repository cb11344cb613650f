/*
 * These tests cover two moving parts of a course: a jump line that travels to and fro along z, and
 * a lane texture that tiles by lane length and scrolls. Both set up a component, advance the
 * engine in quarter-second frames and compare the position or texture offset with exact values.
 * The jump line waits for play to begin, while the texture scrolls from the first frame.
 */
#include <memory>

#include "../targets/StageFixture.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/lines/JumpLineControl.h"
#include "game/lines/LaneTex.h"

using engine::Vec3;
using game::JumpLineControl;
using game::LaneTex;

namespace lines_test {
namespace {

class JumpLineTest : public targets_test::StageFixture {
  protected:
    // Width and speed are set before any frame runs. The line starts at z 10 unless told
    // otherwise, and that start is the middle of its travel.
    JumpLineControl& jumpLine(float width, float speed, float z = 10) {
        engine::GameObject& obj = world.createObject("JumpLine");
        obj.transform().setPosition({1, 0.5f, z});
        JumpLineControl& j = obj.addComponent<JumpLineControl>();
        j.moveWidth = width;
        j.moveSpeed = speed;
        return j;
    }
    /// `n` frames of a quarter second (exact in binary, so bounces land on whole frames).
    void quarters(int n) {
        for (int i = 0; i < n; ++i) engine.frame(0.25f);
    }
    static float z(const JumpLineControl& j) { return j.transform().position().z; }
};

// With width 2 the limits are z 8 and 12. At 1 unit per second the line needs 2 s from the middle
// to a limit and 4 s between limits. The sign of speed gives the current direction and flips at
// each limit.
TEST_F(JumpLineTest, TravelsOutAndBackBetweenItsLimits) {
    JumpLineControl& j = jumpLine(2, 1);
    play();
    quarters(8);  // 2 s: at the far limit, turned round
    EXPECT_FLOAT_EQ(z(j), 12);
    EXPECT_FLOAT_EQ(j.speed, -1);
    quarters(8);
    EXPECT_FLOAT_EQ(z(j), 10);
    quarters(8);  // 4 s after the turn: at the near limit
    EXPECT_FLOAT_EQ(z(j), 8);
    EXPECT_FLOAT_EQ(j.speed, 1);
    for (int i = 0; i < 40; ++i) {
        engine.frame(0.07f);
        EXPECT_GE(z(j), 8);
        EXPECT_LE(z(j), 12);
    }
    EXPECT_FLOAT_EQ(j.transform().position().x, 1);
    EXPECT_FLOAT_EQ(j.transform().position().y, 0.5f);
}

TEST_F(JumpLineTest, NegativeSpeedStartsTowardsTheNearEnd) {
    JumpLineControl& j = jumpLine(2, -2);
    play();
    // Half a second at -2 units per second moves the line from 10 to 9.
    quarters(2);
    EXPECT_FLOAT_EQ(z(j), 9);
}

// The waiting line spends 1 s before play at z 20 and then 1 s in play, so 21 shows that the
// earlier time was not counted.
TEST_F(JumpLineTest, NoWidthNeverMovesAndNothingMovesBeforePlay) {
    JumpLineControl& still = jumpLine(0, 5);
    JumpLineControl& waiting = jumpLine(2, 1, 20);
    quarters(4);
    EXPECT_FLOAT_EQ(z(waiting), 20);
    play();
    quarters(4);
    EXPECT_FALSE(still.isMove);
    EXPECT_FLOAT_EQ(z(still), 10);
    EXPECT_FLOAT_EQ(z(waiting), 21);
}

class LaneTexTest : public targets_test::StageFixture {};

TEST_F(LaneTexTest, StretchesItsTilingToTheLaneAndScrollsFromTheFirstFrame) {
    auto shared = std::make_shared<engine::Material>();
    shared->mainTextureScale = {2, 3};
    engine::GameObject& lane = world.createObject("Lane");
    lane.transform().setLocalScale({1.2f, 1, 10});
    auto& renderer = lane.addComponent<engine::MeshRenderer>();
    renderer.setSharedMaterial(shared);
    engine::GameObject& other = world.createObject("OtherLane");
    // A second lane draws with the same material, which is why the changes must go to a copy owned
    // by the first renderer.
    other.addComponent<engine::MeshRenderer>().setSharedMaterial(shared);
    LaneTex& tex = lane.addComponent<LaneTex>();
    tex.rndr = engine::Ref<engine::RenderComponent>(&renderer);
    engine.frame(0.25f);  // first frame: set-up and a quarter second of scrolling (play has not begun)
    ASSERT_TRUE(tex.mat);
    EXPECT_TRUE(renderer.hasOwnMaterial());
    EXPECT_FLOAT_EQ(renderer.drawnMaterial().mainTextureScale.x, 2);
    // Only the tiling along the lane is multiplied by its length: 3 * 10 = 30, while x keeps its 2
    // despite the lane's width of 1.2.
    EXPECT_FLOAT_EQ(renderer.drawnMaterial().mainTextureScale.y, 30);
    EXPECT_FLOAT_EQ(renderer.drawnMaterial().mainTextureOffset.y, -0.15f);
    for (int i = 0; i < 4; ++i) engine.frame(0.25f);
    // The offset moves by -0.6 per second, so -0.15 after the first quarter second becomes -0.75
    // after five of them, 1.25 s in all.
    EXPECT_FLOAT_EQ(tex.mat->mainTextureOffset.y, -0.75f);
    EXPECT_FLOAT_EQ(tex.mat->mainTextureOffset.x, 0);
    // The shared look, and the lanes drawn with it, stay as they were.
    EXPECT_FLOAT_EQ(shared->mainTextureScale.y, 3);
    EXPECT_FLOAT_EQ(shared->mainTextureOffset.y, 0);
}

}  // namespace
}  // namespace lines_test
