/*
 * Calls the debug panel's methods directly and reads their effect from the objects it switches,
 * the fade's scene name and the sounds playing. The fixture creates the fade and the sounds before
 * the panel, then steps one frame so that the panel has started. The stick test needs no panel and
 * uses the plain fixture.
 */
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "game/flow/DebugControl.h"
#include "game/flow/StickVisibleControl.h"

namespace flow_test {
namespace {

class DebugTest : public FlowFixture {
  protected:
    DebugTest() : fade(addFade()) {
        addSound();
        engine::GameObject& p = spawn("Prefabs/UI/DebugPanel");
        debug = p.getComponent<game::DebugControl>();
        frames(1);
    }
    bool frame() const { return debug->wakuRoot->activeSelf(); }
    bool bands() const { return debug->obiU->activeSelf() && debug->obiD->activeSelf(); }

    game::Fade& fade;
    game::DebugControl* debug = nullptr;
};

TEST_F(DebugTest, TheFrameCyclesThroughAloneWithBandsAndHidden) {
    ASSERT_FALSE(frame());
    struct Expect {
        bool frame, bands;
    };
    // The fourth row repeats the first, which shows that the cycle has three steps and wraps.
    for (const Expect e :
         {Expect{true, false}, Expect{true, true}, Expect{false, true}, Expect{true, false}}) {
        debug->Waku();
        EXPECT_EQ(frame(), e.frame) << debug->wakuMode;
        EXPECT_EQ(bands(), e.bands) << debug->wakuMode;
    }
    EXPECT_EQ(debug->wakuMode, 1);
}

TEST_F(DebugTest, RetryKeepsTheLevelAndEveryButtonClicks) {
    ASSERT_EQ(world.loadSceneNow("Title"), "");
    game::GameParameter::StageId = 7;
    // The scene load may have replaced the panel, so the constructor's pointer is not reused.
    debug = world.findObjectOfType<game::DebugControl>();
    if (!debug) debug = spawn("Prefabs/UI/DebugPanel").getComponent<game::DebugControl>();
    debug->Retry();
    EXPECT_EQ(fade.sceneName, "Title");
    EXPECT_EQ(game::GameParameter::StageId, 7);
    debug->ToOption();
    EXPECT_EQ(fade.sceneName, "Option");
    debug->ToStgSel();
    EXPECT_EQ(fade.sceneName, "StageSelect");
    // No frame passes between the three calls, so all three clicks are still playing.
    EXPECT_EQ(playingSounds(), 3);
}

TEST_F(FlowFixture, TheDummyStickMovesOnlyWhenVisibilityIsAllowed) {
    engine::GameObject& stick = world.createObject("DummyStick");
    auto& control = world.createObject("StickVisible").addComponent<game::StickVisibleControl>();
    control.dummyStick = &stick;
    // isVisible is not set yet, so this call must change nothing.
    control.DummyStickActivate(false);
    EXPECT_TRUE(stick.activeSelf());
    control.isVisible = true;
    control.DummyStickActivate(false);
    EXPECT_FALSE(stick.activeSelf());
    control.DummyStickActivate(true);
    EXPECT_TRUE(stick.activeSelf());
}

}  // namespace
}  // namespace flow_test
