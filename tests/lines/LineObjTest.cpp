/*
 * These tests check what a drawn line does to the runners that reach it and how long it lives. The
 * fixture's stroke() draws a line between two lanes through simulated pointer input, and runner()
 * adds a character that runs up the course by itself towards the line at z 10. A rival that meets
 * an end of a finished line slides across to the other lane; other bodies and unfinished lines
 * give different results. The last tests follow the line's timer, its return to the pool and the
 * size of its end points.
 */
#include <string>

#include "LinesFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/chara/CharaControl.h"
#include "game/chara/RivalControl.h"

using engine::Vec3;
using game::CharaControl;
using game::LineObjControl;

namespace lines_test {
namespace {

/// The line-drawing course with runners made from the game's rival template.
class LineObjTest : public LinesFixture {
  protected:
    /// A runner body as the rival template has it (character, upright body, capsule), in `layer`.
    CharaControl& runner(Vec3 at, const char* layer = "Npc") {
        // The capsule's centre is at half its height, so the feet stand at the given position.
        // Rotation is frozen to keep the body upright when it touches something.
        engine::GameObject& obj = world.createObject("Runner");
        obj.setLayer(world.layers().layerIndex(layer));
        obj.transform().setPosition(at);
        auto& body = obj.addComponent<engine::Rigidbody>();
        body.setMass(50);
        body.setFreezeRotation(true);
        auto& capsule = obj.addComponent<engine::CapsuleCollider>();
        capsule.setRadius(0.3f);
        capsule.setHeight(1.9f);
        capsule.setCenter({0, 0.95f, 0});
        return obj.addComponent<game::RivalControl>();
    }
    /// Frames until `c` passes world Z `z` (at most 20 s).
    void runPast(const CharaControl& c, float z) {
        // The cap of 1200 frames stops the loop for a runner that is stuck. The assertion below
        // leaves only this helper, so the calling test still goes on to its own checks.
        for (int i = 0; i < 1200 && c.transform().position().z < z; ++i) frames(1);
        ASSERT_GE(c.transform().position().z, z) << "the runner did not get there";
    }
    static float x(const CharaControl& c) { return c.transform().position().x; }
};

// One rival enters each end, so they must swap lanes, from x 0 to 2 and from 2 to 0. While
// sliding, a rival is in the CharaNoHit layer, and afterwards it must be back in Npc.
TEST_F(LineObjTest, RivalsEnteringEitherEndSlideToTheOtherLaneAndRunOnInTheirLayer) {
    ASSERT_NE(stroke(0, 2.5f), nullptr);  // live from (0, 10) to (2, 10)
    CharaControl& fromStart = runner({0, 0, 6});
    CharaControl& fromFar = runner({2, 0, 6});
    const int npc = world.layers().layerIndex("Npc");
    bool slid = false;
    for (int i = 0;
         i < 1200 && (fromStart.transform().position().z < 12 || fromFar.transform().position().z < 12);
         ++i) {
        frames(1);
        // Remembers that a slide was seen in some frame, since by the end of the loop the status
        // is Run again.
        slid |= fromStart.status == CharaControl::eStatus::Slide;
        if (fromStart.status == CharaControl::eStatus::Slide) {
            EXPECT_EQ(fromStart.gameObject().layerName(), "CharaNoHit");
        }
    }
    EXPECT_TRUE(slid);
    EXPECT_NEAR(x(fromStart), 2, 0.01f);
    EXPECT_NEAR(x(fromFar), 0, 0.01f);
    for (const CharaControl* c : {&fromStart, &fromFar}) {
        EXPECT_EQ(c->status, CharaControl::eStatus::Run);
        EXPECT_EQ(c->gameObject().layer(), npc);
    }
}

TEST_F(LineObjTest, ThePlayersRunnerRunsThroughTheEnds) {
    ASSERT_NE(stroke(0, 2.5f), nullptr);
    CharaControl& player = runner({0, 0, 6}, "Player");
    runPast(player, 12);
    EXPECT_NEAR(x(player), 0, 0.05f);
    EXPECT_NE(player.status, CharaControl::eStatus::Slide);
}

TEST_F(LineObjTest, ALineStillBeingDrawnSlidesNobody) {
    // Without the up() that ends a stroke the line is still being drawn, so the rival crosses its
    // start point and stays in lane 0.
    down(0);
    move(2.5f);  // full length, not released
    CharaControl& rival = runner({0, 0, 6});
    runPast(rival, 12);
    EXPECT_NEAR(x(rival), 0, 0.05f);
}

TEST_F(LineObjTest, AnNpcBodyWithoutACharacterIsLoggedAndLeftAlone) {
    ASSERT_NE(stroke(0, 2.5f), nullptr);
    engine::GameObject& body = world.createObject("Cart");
    body.setLayer(world.layers().layerIndex("Npc"));
    body.transform().setPosition({0, 0, 6});
    // A kinematic body stays where it is put. It spends one frame away from the line and is then
    // moved onto its start point at z 10, so that it enters the trigger there.
    body.addComponent<engine::Rigidbody>().setKinematic(true);
    body.addComponent<engine::CapsuleCollider>().setCenter({0, 1, 0});
    frames(1);
    body.transform().setPosition({0, 0, 10});
    frames(2);
    EXPECT_TRUE(logged("null"));
}

TEST_F(LineObjTest, LiveLineLastsFiveSecondsThenUnregistersAndGoesBackToThePool) {
    LineObjControl* line = stroke(0, 2.5f);
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->isGenerated);
    // Quarter-second frames add up to exactly 5 s.
    line->timer = 0;
    // At exactly 5.0 s the line is still active and registered. Only the next frame, which takes
    // the timer beyond 5, removes it.
    for (int i = 0; i < 20; ++i) engine.frame(0.25f);
    EXPECT_FLOAT_EQ(line->timer, 5.0f);
    EXPECT_TRUE(line->gameObject().activeSelf());
    EXPECT_EQ(op->LineCount(), 1);
    engine.frame(0.25f);
    EXPECT_FALSE(line->gameObject().activeSelf());
    EXPECT_EQ(op->LineCount(), 0);
    EXPECT_TRUE(op->isAbleToDraw({0, 0, LaneZ}));
    // The next stroke takes the same object again.
    EXPECT_EQ(stroke(0, 2.5f), line);
    EXPECT_EQ(pooledLines(), 1);
    EXPECT_EQ(line->serialId, 2);
    EXPECT_LT(line->timer, 0.1f);  // restarted
}

TEST_F(LineObjTest, EndPointsKeepTheirWorldWidthWhateverTheLength) {
    down(0);
    LineObjControl* line = drawing();
    ASSERT_NE(line, nullptr);
    // The line object stretches with the stroke, and its end points must cancel that stretch to
    // keep a world scale of 1 at each length.
    for (float dx : {0.3f, 1.2f, 2.5f}) {
        move(dx);
        frames(1);
        for (const auto& trigger : {line->pointTrg1, line->pointTrg2}) {
            ASSERT_TRUE(trigger);
            EXPECT_NEAR(trigger->transform().lossyScale().x, 1, 1e-4f) << "stroke of " << dx;
        }
    }
    // The finger is at 2.5 but the end sits on the lane at x 2. An index beyond the two ends gives
    // the zero vector.
    EXPECT_NEAR(line->GetPoint(2).x, 2, 1e-4f);
    EXPECT_EQ(line->GetPoint(3), Vec3(0));
}

}  // namespace
}  // namespace lines_test
