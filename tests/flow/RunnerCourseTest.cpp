// The runner courses as a player finds them: from the stage-select screen, the
// runner button, then a course button, all by taps; the course plays its clock
// out to the result panel without touching the save, and the panel's buttons
// lead somewhere sensible. Every course has the same HUD (a pause button) and
// none shows the archery hint.

#include <gtest/gtest.h>

#include <string>

#include "FlowFixture.h"
#include "game/core/StageData.h"
#include "game/flow/GameStartControl.h"
#include "game/flow/OpeDescription.h"
#include "game/flow/PauseControl.h"
#include "game/flow/ResultControl.h"
#include "game/flow/RunnerSelectControl.h"
#include "tests/support/RunUntil.h"

namespace flow_test {
namespace {

// Screen points, origin lower left, on the 720 x 1280 screen.
constexpr engine::Vec2 RunnerButton{530, 110};
constexpr engine::Vec2 BackButton{360, 110};
constexpr engine::Vec2 OpenGround{360, 600};
/// The centre of the n-th course button (0 first) in the list.
engine::Vec2 courseButton(int n) { return {360, 1280 - 297 - 178.0f * static_cast<float>(n)}; }

class RunnerCourseTest : public FlowFixture {
  protected:
    template <class Pred>
    bool runUntil(Pred done, int limit) {
        return testsupport::runUntil([&] { frames(1); }, done, limit);
    }
    bool reached(const std::string& scene) {
        return runUntil([&] { return world.activeSceneName() == scene; }, 120);
    }
    /// The stage-select screen, faded in, from a fresh save.
    void openStageSelect() {
        ASSERT_EQ(world.loadSceneNow("StageSelect"), "");
        ASSERT_TRUE(runUntil([] { return !game::Fade::Instance()->fadeObj->activeSelf(); }, 120));
    }
    void fadedIn() {
        ASSERT_TRUE(runUntil(
            [] { return game::Fade::Instance() && !game::Fade::Instance()->fadeObj->activeSelf(); }, 120));
    }
};

TEST_F(RunnerCourseTest, TheListShowsEveryCourseOnDiskInOrderAndBackReturns) {
    openStageSelect();
    tap(RunnerButton);
    ASSERT_TRUE(reached("RunnerSelect"));
    fadedIn();
    const auto* list = world.findObjectOfType<game::RunnerSelectControl>();
    ASSERT_TRUE(list);
    ASSERT_GE(list->Shown().size(), 3u) << "runner001, runner003 and runner004 at least";
    EXPECT_EQ(list->Shown().front(), "runner001");
    for (size_t i = 1; i < list->Shown().size(); ++i) EXPECT_LT(list->Shown()[i - 1], list->Shown()[i]);

    tap(BackButton);
    EXPECT_TRUE(reached("StageSelect"));
    fadedIn();
    tap(RunnerButton);
    ASSERT_TRUE(reached("RunnerSelect"));
    fadedIn();
    EXPECT_TRUE(pressBack()) << "Back returns to the stage-select screen instead of quitting";
    EXPECT_TRUE(reached("StageSelect"));
}

/// Every course the list offers, reached by taps and played to its result panel.
TEST_F(RunnerCourseTest, EveryCourseIsReachedByTapsAndPlaysItsClockOutToTheResultPanel) {
    int listed = 0;
    for (size_t n = 0;; ++n) {
        openStageSelect();
        tap(RunnerButton);
        ASSERT_TRUE(reached("RunnerSelect"));
        fadedIn();
        const auto* list = world.findObjectOfType<game::RunnerSelectControl>();
        ASSERT_TRUE(list);
        if (n >= list->Shown().size()) break;
        const std::string course = list->Shown()[n];
        SCOPED_TRACE(course);
        tap(courseButton(static_cast<int>(n)));
        ASSERT_TRUE(reached(course));
        EXPECT_EQ(game::GameParameter::StageId, -1) << "no level chosen";
        fadedIn();
        game::GameManager* gm = game::GameManager::Instance();
        ASSERT_TRUE(gm);
        if (!gm->IsReady) {  // a course with a start panel
            const auto* start = world.findObjectOfType<game::GameStartControl>();
            ASSERT_TRUE(start && start->txtStage);
            EXPECT_EQ(start->txtStage->text, game::StageData::FreePlayLabel)
                << "the start panel names no level";
            tap(OpenGround);
        }
        EXPECT_TRUE(gm->IsReady);
        frames(1);
        EXPECT_TRUE(world.findObjectsOfType<game::OpeDescription>().empty())
            << "the swipe-and-shoot hint is the archery stages' own";
        const auto* pause = world.findObjectOfType<game::PauseControl>();
        ASSERT_TRUE(pause && pause->btnPause) << "the HUD has a pause button";
        EXPECT_TRUE(pause->btnPause->activeSelf()) << "shown while the course plays";

        const double start = engine.time().time();
        ASSERT_TRUE(
            runUntil([&] { return world.findObjectOfType<game::ResultControl>() != nullptr; }, 60 * 70))
            << "the 60-second clock ends the course";
        EXPECT_GE(engine.time().time() - start, 59.0) << "the panel waits for the clock";
        frames(2);
        const int coins = savedInt("coins");
        EXPECT_TRUE(coins == 0 || coins == -9999) << "a runner course awards nothing, saved " << coins;

        auto* result = world.findObjectOfType<game::ResultControl>();
        EXPECT_EQ(result->txtStage->text, game::StageData::FreePlayLabel) << "no level number";
        EXPECT_FALSE(result->imgCoin->activeSelf()) << "no reward shown";
        game::Fade& fade = *game::Fade::Instance();
        result->Retry();
        EXPECT_EQ(fade.sceneName, course) << "Retry reloads the course";
        result->StageSelect();
        EXPECT_EQ(fade.sceneName, "StageSelect");
        result->Next();
        EXPECT_EQ(fade.sceneName, "stage001") << "Next leads into level 1";
        EXPECT_EQ(game::GameParameter::StageId, 0);
        game::GameParameter::StageId = -1;
        ++listed;
    }
    EXPECT_GE(listed, 3);
}

}  // namespace
}  // namespace flow_test
