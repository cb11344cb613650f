// The start, result and game-over panels ease in (their parts grow to full size
// while the panel fades in); their buttons hold presses back for the panel's
// first 0.3 s, so a player still tapping at the game does not press them unseen.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "game/feedback/PanelIntro.h"
#include "game/flow/GameStartControl.h"
#include "game/flow/ResultControl.h"
#include "tests/flow/FlowFixture.h"
#include "tests/support/CaseName.h"

namespace {

using game::PanelIntro;

class PanelIntroTest : public flow_test::FlowFixture {
  protected:
    PanelIntroTest() : save(addSave()), fade(addFade()), gm(addStage()) {
        addSound();
        save.Coins = 1000;  // every upgrade on sale
        frames(1);
    }

    /// The panel as the stage controller creates it (the result panel cleared).
    engine::GameObject& open(const std::string& path) {
        engine::GameObject& p = spawn(path);
        // Panels without this component are left as they are. The rate is set before the panel's
        // first frame runs.
        if (auto* result = p.getComponent<game::ResultControl>()) result->SetRate(1);
        return p;
    }
    // This helper and the next two dereference what they look up, so the panel's root must hold
    // the component and the named part must exist.
    static PanelIntro& introOf(engine::GameObject& p) { return *p.getComponent<PanelIntro>(); }
    static float alphaOf(engine::GameObject& p) { return p.getComponent<engine::CanvasGroup>()->alpha; }
    static engine::Vec3 scaleOf(engine::GameObject& p, const std::string& part) {
        return p.transform().find(part)->localScale();
    }

    game::SaveManager& save;
    game::Fade& fade;
    game::GameManager& gm;
};

struct PanelCase {
    const char* path;
    std::vector<const char*> parts;  ///< what grows
};

class EveryPanel : public PanelIntroTest, public testing::WithParamInterface<PanelCase> {};

TEST_P(EveryPanel, GrowsFromItsStartScaleAndFadesInToExactlyFullSizeAndOpacity) {
    engine::GameObject& p = open(GetParam().path);
    PanelIntro& intro = introOf(p);
    // No frame has run yet, so the start scale and the zero alpha must be in place as soon as the
    // object is made.
    for (const char* part : GetParam().parts)
        EXPECT_FLOAT_EQ(scaleOf(p, part).x, PanelIntro::StartScale)
            << part << ": small before its first frame";
    EXPECT_EQ(alphaOf(p), 0.0f) << "and transparent, so it never flashes up at full size";

    // Halfway through the ease: growing and fading in.
    const int delayFrames = static_cast<int>(intro.delay * 60 + 0.5f);
    frames(delayFrames + 9);
    EXPECT_GT(alphaOf(p), 0.3f);
    EXPECT_LT(alphaOf(p), 1.0f);
    for (const char* part : GetParam().parts) {
        EXPECT_GT(scaleOf(p, part).x, PanelIntro::StartScale) << part;
        // Tested as not equal instead of less than, because the scale may rise above 1 before it
        // settles.
        EXPECT_NE(scaleOf(p, part).x, 1.0f) << part;
    }

    // Now 19 frames, 0.317 s, after the wait. The end values are compared exactly, so the ease
    // must land on them and not merely come close.
    frames(10);
    EXPECT_TRUE(intro.IsDone());
    EXPECT_FALSE(intro.enabled()) << "nothing left to do each frame";
    EXPECT_EQ(alphaOf(p), 1.0f);
    for (const char* part : GetParam().parts) EXPECT_EQ(scaleOf(p, part), engine::Vec3(1)) << part;
}

INSTANTIATE_TEST_SUITE_P(Panels, EveryPanel,
                         testing::Values(PanelCase{"Prefabs/UI/Result", {"Card"}},
                                         PanelCase{"Prefabs/UI/GameOver", {"Card"}},
                                         PanelCase{"Prefabs/UI/GameStart",
                                                   {"TxtStage", "CoinBox", "TxtTap", "BtnLvNum", "BtnLvIntvl",
                                                    "BtnStageSelect", "BtnOption"}}),
                         [](const auto& tested) { return testsupport::lastPart(tested.param.path); });

TEST_F(PanelIntroTest, EasesInOnRealTimeWhileTheGameIsPaused) {
    engine.time().setTimeScale(0);
    engine::GameObject& p = open("Prefabs/UI/GameOver");
    // Half a real second with game time at 0: the panel finishes only if it counts unscaled time.
    frames(30);
    EXPECT_TRUE(introOf(p).IsDone());
    EXPECT_EQ(alphaOf(p), 1.0f);
    EXPECT_EQ(scaleOf(p, "Card"), engine::Vec3(1));
    engine.time().setTimeScale(1);
}

TEST_F(PanelIntroTest, TheStartPanelWaitsForTheSceneFadeInBeforeEasingIn) {
    engine::GameObject& p = open("Prefabs/UI/GameStart");
    ASSERT_GT(introOf(p).delay, 0.0f);
    // Stops one frame before the wait ends: a delay of 0.5 s gives 30 - 1 = 29 frames.
    frames(static_cast<int>(introOf(p).delay * 60) - 1);
    EXPECT_EQ(alphaOf(p), 0.0f);
    EXPECT_FLOAT_EQ(scaleOf(p, "BtnLvNum").x, PanelIntro::StartScale);
}

/// What a press may have changed.
struct Outcome {
    std::string scene;  ///< the active scene, which a retry reloads
    // References to the live objects, so one Outcome, built after the first tap, also shows what
    // the second tap did; the scene name is a copy.
    const game::SaveManager& save;
    const game::Fade& fade;
    const game::GameManager& gm;
};

/// A button pressed at its full-size centre in a given frame of the ease.
struct PressCase {
    const char* name;
    const char* path;
    // Canvas coordinates with y pointing up: the card's centre is at 640 + 20 = 660, so 660 - 195
    // = 465 is a point below it.
    engine::Vec2 at;
    // True once the press has had its effect. For a button it is asked twice, after the early tap
    // and after the late one.
    std::function<bool(const Outcome&)> worked;
    bool onButton = true;  ///< false: a tap beside every button (which no delay holds back)
};

bool fadingTo(const game::Fade& f, const char* scene) {
    return f.status == game::Fade::eFade::Out && f.sceneName == scene;
}

/// When the press comes: in the frame right after the panel was made, or this
/// many frames into its growth (after the start panel's wait).
enum class When { FirstFrame, EarlyGrowth, Overshoot };

class PressDuringTheEase : public PanelIntroTest,
                           public testing::WithParamInterface<std::tuple<PressCase, When>> {
  protected:
    int framesBefore(When when, const PanelIntro& intro) const {
        // The later two moments are counted from the end of this wait, FirstFrame from the panel's
        // creation. A panel without a delay gives 2 and 10, one with 0.5 s gives 32 and 40.
        const int wait = static_cast<int>(intro.delay * 60 + 0.5f);
        switch (when) {
            case When::FirstFrame:
                return 0;
            case When::EarlyGrowth:
                return wait + 2;
            case When::Overshoot:
                return wait + 10;
        }
        return 0;
    }
};

TEST_P(PressDuringTheEase, IsHeldBackAndAFreshTapOnceTheDelayIsOverPresses) {
    const auto& [press, when] = GetParam();
    // The stage id is static, and the check for Next expects it to go from 0 to 1 with the fade
    // leading to stage002.
    game::GameParameter::StageId = 0;
    engine::GameObject& p = open(press.path);
    const PanelIntro& intro = introOf(p);
    const int frame = framesBefore(when, intro);
    frames(frame);
    // Guards the timing: if the ease were shorter than the frames above, the tap would no longer
    // test the early case.
    ASSERT_FALSE(intro.IsDone()) << "pressed while it eases in";
    tap(press.at);
    const Outcome outcome{world.activeSceneName(), save, fade, gm};
    if (!press.onButton) {
        EXPECT_TRUE(press.worked(outcome)) << press.name << " in frame " << frame;
        return;
    }
    EXPECT_FALSE(press.worked(outcome))
        << press.name << " in frame " << frame << ", before the panel takes presses";
    EXPECT_FALSE(gm.IsReady) << "nor does the swallowed tap reach the game behind the panel";
    while (!intro.TakesPresses()) frames(1);
    // The loop asks the panel after each frame instead of assuming a length, so this tap comes as
    // soon as presses are accepted.
    tap(press.at);
    EXPECT_TRUE(press.worked(outcome)) << press.name << " tapped afresh once the panel takes presses";
}

TEST_F(PanelIntroTest, APressBegunBeforeThePanelTakesPressesNeverPressesIt) {
    game::GameParameter::StageId = 0;
    engine::GameObject& p = open("Prefabs/UI/Result");
    const engine::Vec2 next{360, 660 - 195};
    frames(2);
    // Only the press is sent here, within the first frames; the release follows once the panel
    // already takes presses. A button that looked at the release alone would go on to the next
    // stage.
    engine.input().push(engine::Input::EventType::Down, next);
    frames(1);
    while (!introOf(p).TakesPresses()) frames(1);
    frames(5);
    engine.input().push(engine::Input::EventType::Up, next);
    frames(1);
    EXPECT_EQ(game::GameParameter::StageId, 0) << "released over Next, but pressed too early";
    EXPECT_FALSE(fadingTo(fade, "stage002"));
}

// Screen points of the buttons at full size (canvas 720 x 1280, card centre 20 above the screen's).
const PressCase Presses[] = {
    {"Next",
     "Prefabs/UI/Result",
     {360, 660 - 195},
     [](const Outcome& t) { return game::GameParameter::StageId == 1 && fadingTo(t.fade, "stage002"); }},
    {"Retry",
     "Prefabs/UI/Result",
     {360 - 125, 660 - 335},
     [](const Outcome& t) { return fadingTo(t.fade, t.scene.c_str()); }},
    {"StageSelect",
     "Prefabs/UI/Result",
     {360 + 125, 660 - 335},
     [](const Outcome& t) { return fadingTo(t.fade, "StageSelect"); }},
    {"GameOverRetry",
     "Prefabs/UI/GameOver",
     {360, 660 - 120},
     [](const Outcome& t) { return fadingTo(t.fade, t.scene.c_str()); }},
    {"LvNum",
     "Prefabs/UI/GameStart",
     {360 - 170, 420},
     [](const Outcome& t) { return t.save.LvArrowNum == 2 && !t.gm.IsReady; }},
    {"LvIntvl",
     "Prefabs/UI/GameStart",
     {360 + 170, 420},
     [](const Outcome& t) { return t.save.LvArrowIntvl == 2 && !t.gm.IsReady; }},
    {"Option",
     "Prefabs/UI/GameStart",
     {720 - 140, 130},
     [](const Outcome& t) { return fadingTo(t.fade, "Option") && !t.gm.IsReady; }},
    {"OpenScreen", "Prefabs/UI/GameStart", {360, 760}, [](const Outcome& t) { return t.gm.IsReady; }, false},
};

// Indexed by the value of When, so the order must match the enumerators.
const char* const WhenNames[] = {"FirstFrame", "EarlyGrowth", "Overshoot"};

// Eight presses times three moments make 24 cases, named like Next_FirstFrame; the press names
// must differ, since case names have to be unique.
INSTANTIATE_TEST_SUITE_P(Buttons, PressDuringTheEase,
                         testing::Combine(testing::ValuesIn(Presses),
                                          testing::Values(When::FirstFrame, When::EarlyGrowth,
                                                          When::Overshoot)),
                         [](const auto& param) {
                             return std::string(std::get<0>(param.param).name) + "_" +
                                    WhenNames[static_cast<int>(std::get<1>(param.param))];
                         });

}  // namespace
