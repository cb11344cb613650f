// The runner courses as a player finds them: from the stage-select screen, the
// runner button, then a course button, all by taps; each course states its
// goal, counts towards it, and played untouched ends on its own game-over
// panel. Every course has the same HUD (a pause button and the counter) and
// none shows the archery hint.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "FlowFixture.h"
#include "engine/render/Font.h"
#include "engine/ui/RectTransform.h"
#include "game/balls/BallManager.h"
#include "game/chara/PlayerControl.h"
#include "game/flow/GameOverControl.h"
#include "game/flow/GameStartControl.h"
#include "game/flow/OpeDescription.h"
#include "game/flow/PauseControl.h"
#include "game/flow/ResultControl.h"
#include "game/flow/RunnerSelectControl.h"
#include "game/flow/SceneFlow.h"
#include "game/flow/TutorialControl.h"
#include "game/stage/RunnerCourse.h"
#include "tests/support/RunUntil.h"

namespace flow_test {
namespace {

// Screen points, origin lower left, on the 720 x 1280 screen.
constexpr engine::Vec2 RunnerButton{530, 110};
constexpr engine::Vec2 BackButton{360, 110};
constexpr engine::Vec2 OpenGround{360, 600};
constexpr engine::Vec2 PauseButton{654, 1190};
constexpr engine::Vec2 PausedOptions{360, 570};
constexpr engine::Vec2 PausedLevels{360, 430};
constexpr engine::Vec2 PausedOffThePanel{360, 150};
/// The centre of the n-th course button (0 first) in the list.
engine::Vec2 courseButton(int n) { return {360, 1280 - 290 - 158.0f * static_cast<float>(n)}; }

/// The shown labels under `root` whose glyphs reach outside their rectangle
/// (sideways; wrapped ones also above or below), each as "name: text".
std::vector<std::string> overflowing(engine::GameObject& root) {
    constexpr float Slack = 1;  // reference units: rounding, not a visible overflow
    std::vector<engine::Text*> labels;
    root.getComponentsInChildren<engine::Text>(labels);
    std::vector<engine::GlyphQuad> quads;
    std::vector<std::string> out;
    for (const engine::Text* label : labels) {
        const auto* rect = label->gameObject().getComponent<engine::RectTransform>();
        if (!rect || label->text.empty()) continue;
        const engine::Vec2 box = rect->size();
        engine::Font::get().layout(label->text, label->fontSize, box, label->alignment, label->wrap, quads);
        // A glyph's quad carries the distance field's margin around its ink.
        const float margin = engine::Font::get().distanceRangeEm() * label->fontSize - Slack;
        for (const engine::GlyphQuad& q : quads) {
            const bool wide = q.min.x + margin < 0 || q.max.x - margin > box.x;
            const bool tall = label->wrap && (q.min.y + margin < 0 || q.max.y - margin > box.y);
            if (wide || tall) {
                out.push_back(label->gameObject().name() + ": " + label->text);
                break;
            }
        }
    }
    return out;
}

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
    /// A tap at the centre of `button` on the screen.
    void tapOn(const engine::GameObject& button) {
        const auto* rect = button.getComponent<engine::RectTransform>();
        ASSERT_TRUE(rect);
        engine::Vec3 c[4];
        rect->screenCorners(c);
        tap({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
    }
    /// Course `scene` loaded directly, faded in and started with a tap.
    void startCourse(const std::string& scene) {
        ASSERT_EQ(world.loadSceneNow(scene), "");
        fadedIn();
        tap(OpenGround);
        ASSERT_TRUE(game::GameManager::Instance()->IsReady);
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

/// Every course the list offers, reached by taps: its start panel names it and
/// states its goal, the HUD counts towards it, and a course played without a
/// touch misses its goal and ends on the game-over panel with the course's own
/// reason, paying nothing.
TEST_F(RunnerCourseTest, EveryCourseIsReachedByTapsAndUntouchedEndsOnItsOwnGameOver) {
    int listed = 0;
    for (size_t n = 0;; ++n) {
        openStageSelect();
        game::SaveManager& save = *game::SaveManager::Instance();
        save.BestStars.fill(1);  // every course open
        save.SaveAllData();
        const int coinsBefore = savedInt("coins");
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
        ASSERT_TRUE(gm && gm->Course) << "every course has its goal";
        const game::RunnerCourse& goal = *gm->Course;
        ASSERT_FALSE(gm->IsReady) << "play waits for the start panel";
        const auto* start = world.findObjectOfType<game::GameStartControl>();
        ASSERT_TRUE(start && start->txtStage && start->txtGoal);
        EXPECT_EQ(start->txtStage->text, goal.courseName);
        EXPECT_EQ(start->txtGoal->text, goal.goalText);
        EXPECT_FALSE(goal.goalText.empty());
        EXPECT_FALSE(gm->imgCoin->activeInHierarchy()) << "one coin count: the start panel's";
        ASSERT_EQ(start->imgStars.size(), 3u);
        EXPECT_EQ(start->imgStars[0]->color, game::SceneFlow::StarColor(true)) << "the course's best: 1 star";
        EXPECT_EQ(start->imgStars[1]->color, game::SceneFlow::StarColor(false));
        tap(OpenGround);
        EXPECT_TRUE(gm->IsReady);
        frames(1);
        EXPECT_TRUE(world.findObjectsOfType<game::OpeDescription>().empty())
            << "the swipe-and-shoot hint is the archery stages' own";
        const auto* pause = world.findObjectOfType<game::PauseControl>();
        ASSERT_TRUE(pause && pause->btnPause) << "the HUD has a pause button";
        EXPECT_TRUE(pause->btnPause->activeSelf()) << "shown while the course plays";
        ASSERT_TRUE(goal.txtCount);
        EXPECT_EQ(goal.txtCount->text, goal.CountText()) << "the HUD counts towards the goal";
        EXPECT_NE(goal.CountText().find("/ " + std::to_string(goal.star1)), std::string::npos);

        ASSERT_TRUE(
            runUntil([&] { return world.findObjectOfType<game::GameOverControl>() != nullptr; }, 60 * 70))
            << "untouched, the course misses its goal";
        EXPECT_EQ(world.findObjectOfType<game::ResultControl>(), nullptr);
        EXPECT_LT(goal.Count(), goal.star1);
        frames(2);
        const auto* over = world.findObjectOfType<game::GameOverControl>();
        ASSERT_TRUE(over->txtReason);
        EXPECT_EQ(over->txtReason->text, goal.Reason());
        ASSERT_TRUE(over->txtCount);
        EXPECT_EQ(over->txtCount->text, goal.CountText()) << "how far the player got";
        EXPECT_FALSE(goal.Reason().empty());
        EXPECT_EQ(savedInt("coins"), coinsBefore) << "a missed goal pays nothing";
        EXPECT_EQ(save.RunnerStars(static_cast<int>(n)), 1) << "the best stars stay";
        game::Fade& fade = *game::Fade::Instance();
        frames(30);  // past the panel's first 0.3 s
        tapOn(*world.find("BtnRetry"));
        EXPECT_EQ(fade.sceneName, course) << "Retry reloads the course";
        tapOn(*world.find("BtnLevels"));
        EXPECT_EQ(fade.sceneName, "RunnerSelect") << "Levels is the course list";
        ++listed;
    }
    EXPECT_EQ(listed, 5);
}

// A course has no coins to pick up: the HUD's coin counter is the wallet, the
// same count as the start panel's, and it takes what the stars paid once the
// course is cleared (it read 0 through play and under the result panel).
TEST_F(RunnerCourseTest, TheHudCoinCounterIsTheWalletAndTakesTheStarsPay) {
    ASSERT_EQ(world.loadSceneNow("runner001"), "");
    frames(1);
    game::SaveManager& save = *game::SaveManager::Instance();
    save.Coins = 130;
    save.SaveAllData();
    startCourse("runner001");
    frames(1);
    game::GameManager& gm = *game::GameManager::Instance();
    ASSERT_TRUE(gm.txtCoin && gm.imgCoin);
    EXPECT_TRUE(gm.imgCoin->activeInHierarchy());
    EXPECT_EQ(gm.txtCoin->text, "130");
    gm.Course->count = gm.Course->star2;
    gm.EndCourse();
    ASSERT_TRUE(runUntil([&] { return world.findObjectOfType<game::ResultControl>() != nullptr; }, 300));
    frames(2);
    const int paid = 2 * game::GameParameter::RunnerStarCoin;
    EXPECT_EQ(gm.Course->CoinsEarned(), paid);
    EXPECT_EQ(world.findObjectOfType<game::ResultControl>()->txtCoin->text, "+" + std::to_string(paid));
    EXPECT_EQ(gm.txtCoin->text, std::to_string(130 + paid));
    EXPECT_EQ(savedInt("coins"), 130 + paid);
}

// Stars pay the first time they are earned. A course cleared again with no
// star beyond its best pays nothing, and its result panel says so (no coin,
// no "+0"), centred on the card; a better run pays its new stars by the coin.
struct Replayed {
    int firstStars, againStars;
    std::string coinLine;
};

void PrintTo(const Replayed& c, std::ostream* os) { *os << c.firstStars << " stars, then " << c.againStars; }

class StarPayTest : public RunnerCourseTest, public testing::WithParamInterface<Replayed> {};

TEST_P(StarPayTest, AClearThatEarnsNoNewStarSaysSoInsteadOfPayingNothing) {
    const Replayed& c = GetParam();
    game::ResultControl* panel = nullptr;
    for (const int stars : {c.firstStars, c.againStars}) {
        startCourse("runner001");
        game::RunnerCourse& course = *game::GameManager::Instance()->Course;
        course.count = stars == 1 ? course.star1 : stars == 2 ? course.star2 : course.star3;
        game::GameManager::Instance()->EndCourse();
        ASSERT_TRUE(runUntil([&] { return (panel = world.findObjectOfType<game::ResultControl>()); }, 300));
        frames(2);
    }
    EXPECT_EQ(panel->txtCoin->text, c.coinLine);
    const bool paid = c.coinLine != game::ResultControl::NoNewStars;
    EXPECT_EQ(panel->imgCoin->activeSelf(), paid);
    if (!paid) {
        engine::Vec3 corners[4];
        panel->txtCoin->getComponent<engine::RectTransform>()->screenCorners(corners);
        EXPECT_NEAR((corners[0].x + corners[2].x) / 2, 360, 1) << "centred on the screen";
        EXPECT_EQ(panel->txtCoin->alignment, engine::TextAlignment::MiddleCenter);
    }
    EXPECT_EQ(overflowing(panel->gameObject()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Replays, StarPayTest,
    testing::Values(Replayed{2, 2, game::ResultControl::NoNewStars},
                    Replayed{3, 1, game::ResultControl::NoNewStars},
                    Replayed{1, 3, "+" + std::to_string(2 * game::GameParameter::RunnerStarCoin)}));

// Every course's own texts fit their labels on the start panel (name and goal
// sentence), the result panel (name and a count over its top star) and the
// game-over panel (the reason). The canvas is 720 reference units wide on
// every phone, so what fits here fits there.
TEST_F(RunnerCourseTest, EveryCourseTextFitsItsLabel) {
    ASSERT_TRUE(engine::Font::get().loaded());
    for (const auto& entry : game::RunnerSelectControl::Courses) {
        SCOPED_TRACE(entry.scene);
        ASSERT_EQ(world.loadSceneNow(entry.scene), "");
        frames(1);  // the stage's set-up starts the fade in
        fadedIn();
        auto* start = world.findObjectOfType<game::GameStartControl>();
        ASSERT_TRUE(start);
        EXPECT_EQ(overflowing(start->gameObject()), std::vector<std::string>{}) << "the start panel";
        tap(OpenGround);
        game::GameManager& gm = *game::GameManager::Instance();
        game::RunnerCourse& course = *gm.Course;
        course.count = course.star3 * 2 + 10;
        gm.EndCourse();
        ASSERT_TRUE(runUntil([&] { return world.findObjectOfType<game::ResultControl>() != nullptr; }, 300));
        frames(2);
        EXPECT_EQ(overflowing(world.findObjectOfType<game::ResultControl>()->gameObject()),
                  std::vector<std::string>{})
            << "the result panel";

        startCourse(entry.scene);
        game::GameManager::Instance()->GameOver(0);
        // Through the line lesson, where a course has one: it freezes play for 3 s.
        ASSERT_TRUE(
            runUntil([&] { return world.findObjectOfType<game::GameOverControl>() != nullptr; }, 600));
        frames(2);
        EXPECT_EQ(overflowing(world.findObjectOfType<game::GameOverControl>()->gameObject()),
                  std::vector<std::string>{})
            << "the game-over panel";
    }
}

// Every course's result panel: Next opens the course after it (after the last
// it reads and leads to the course list, and the small Levels goes), Levels the
// course list, Retry the course again.
TEST_F(RunnerCourseTest, TheResultPanelLeadsOnThroughTheCoursesAndBackToTheirList) {
    const auto& courses = game::RunnerSelectControl::Courses;
    for (size_t n = 0; n < courses.size(); ++n) {
        const std::string scene = courses[n].scene;
        SCOPED_TRACE(scene);
        startCourse(scene);
        frames(10);
        game::GameManager::Instance()->StageEnd();
        ASSERT_TRUE(runUntil([&] { return world.findObjectOfType<game::ResultControl>() != nullptr; }, 300));
        frames(40);  // past the panel's first 0.3 s
        const auto* result = world.findObjectOfType<game::ResultControl>();
        game::Fade& fade = *game::Fade::Instance();
        const std::string nextLabel =
            result->btnNext->transform().find("Label")->gameObject().getComponent<engine::Text>()->text;
        if (n + 1 < courses.size()) {
            tapOn(*result->btnRetry);
            EXPECT_EQ(fade.sceneName, scene);
            tapOn(*world.find("BtnStageSelect"));
            EXPECT_EQ(fade.sceneName, "RunnerSelect");
            EXPECT_EQ(nextLabel, "NEXT");
            tapOn(*result->btnNext);
            EXPECT_EQ(fade.sceneName, courses[n + 1].scene);
        } else {
            EXPECT_EQ(nextLabel, game::ResultControl::LastCourseNext) << "it says where it leads";
            ASSERT_TRUE(result->btnStageSelect);
            EXPECT_FALSE(result->btnStageSelect->activeInHierarchy()) << "no second way to the list";
            tapOn(*result->btnRetry);
            EXPECT_EQ(fade.sceneName, scene);
            tapOn(*result->btnNext);
            EXPECT_EQ(fade.sceneName, "RunnerSelect");
        }
        EXPECT_EQ(game::GameParameter::StageId, -1) << "no archery level is chosen";
        ASSERT_TRUE(runUntil([&] { return world.activeSceneName() != scene; }, 120));
    }
}

// Options and Levels from the pause panel of a course: the options screen
// returns to that course, and Levels is the course list.
TEST_F(RunnerCourseTest, OptionsFromAPausedCourseReturnToItAndLevelsIsTheCourseList) {
    startCourse("runner002");
    frames(30);
    tap(PauseButton);
    ASSERT_TRUE(world.findObjectOfType<game::PauseControl>()->isPause);
    tap(PausedOptions);
    ASSERT_TRUE(reached("Option"));
    fadedIn();
    EXPECT_TRUE(pressBack()) << "Back leaves the options screen";
    ASSERT_TRUE(reached("runner002")) << "back to the course it was opened from";
    fadedIn();
    EXPECT_TRUE(game::GameParameter::OptionReturnScene.empty());

    tap(OpenGround);
    frames(30);
    tap(PauseButton);
    tap(PausedLevels);
    EXPECT_TRUE(reached("RunnerSelect"));
}

// The line lesson freezes the game (time scale 0) while the pause button is
// still there. Paused under the lesson, Options must still lead to the options
// screen: the fade out counts game time, so leaving lets time run again.
TEST_F(RunnerCourseTest, OptionsFromAPauseDuringTheLineLessonOpenTheOptionsScreen) {
    startCourse("runner002");
    const auto* lesson = world.findObjectOfType<game::TutorialControl>();
    ASSERT_TRUE(lesson);
    ASSERT_TRUE(runUntil([&] { return lesson->step == game::TutorialControl::eStep::ExplLine; }, 300));
    ASSERT_EQ(engine.time().timeScale(), 0) << "the lesson freezes play";
    tap(PauseButton);
    ASSERT_TRUE(world.findObjectOfType<game::PauseControl>()->isPause);
    tap(PausedOptions);
    EXPECT_TRUE(reached("Option"));
    EXPECT_EQ(engine.time().timeScale(), 1);
}

// Paused before the lesson is due, the lesson waits for play to resume: one
// starting and ending under the pause panel would set the game running
// behind it.
TEST_F(RunnerCourseTest, TheLineLessonWaitsWhilePlayIsPaused) {
    startCourse("runner002");
    const auto* lesson = world.findObjectOfType<game::TutorialControl>();
    ASSERT_TRUE(lesson);
    frames(30);
    ASSERT_EQ(lesson->step, game::TutorialControl::eStep::Idle);
    tap(PauseButton);
    const auto* pause = world.findObjectOfType<game::PauseControl>();
    ASSERT_TRUE(pause->isPause);
    const float gameTime = game::GameManager::Instance()->gameTimer;
    frames(60 * 6);  // longer than the lesson's wait and its showing together
    EXPECT_EQ(lesson->step, game::TutorialControl::eStep::Idle);
    EXPECT_TRUE(pause->isPause);
    EXPECT_EQ(engine.time().timeScale(), 0);
    EXPECT_EQ(game::GameManager::Instance()->gameTimer, gameTime) << "nothing runs behind the panel";

    tap(PausedOffThePanel);  // resumes
    ASSERT_FALSE(pause->isPause);
    EXPECT_TRUE(runUntil([&] { return lesson->step == game::TutorialControl::eStep::ExplLine; }, 300))
        << "the lesson shows once play runs";
}

// A course left for Options just before its line lesson is due shows no
// lesson on the way out: the lesson would freeze the fade for its 3 s.
TEST_F(RunnerCourseTest, NoLessonShowsOnceTheCourseIsLeft) {
    startCourse("runner002");
    const auto* lesson = world.findObjectOfType<game::TutorialControl>();
    ASSERT_TRUE(lesson);
    frames(static_cast<int>((game::TutorialControl::StartExplTime - 0.3f) * 60));
    ASSERT_EQ(lesson->step, game::TutorialControl::eStep::Idle);
    tap(PauseButton);
    tap(PausedOptions);
    EXPECT_TRUE(runUntil([&] { return world.activeSceneName() == "Option"; }, 60))
        << "within the fade's time";
}

// Reaching the top star decides a course a moment later, not at once: what
// comes in meanwhile is counted, so the result panel shows every ball the
// player saw go in (it showed 60 of 69).
TEST_F(RunnerCourseTest, AtTheTopStarTheCourseEndsAMomentLaterWithWhatCameInMeanwhile) {
    startCourse("runner004");
    game::GameManager& gm = *game::GameManager::Instance();
    ASSERT_TRUE(gm.BallMngr);
    const game::RunnerCourse& course = *gm.Course;
    frames(30);
    gm.BallMngr->GoalInNum = course.star3;
    frames(1);
    EXPECT_EQ(course.Stars(), 3);
    EXPECT_FALSE(course.IsDecided());
    frames(60);
    gm.BallMngr->GoalInNum += 5;
    const int settleFrames = static_cast<int>(game::RunnerCourse::SettleTime * 60);
    EXPECT_TRUE(runUntil([&] { return course.IsDecided(); }, settleFrames));
    EXPECT_EQ(course.Count(), course.star3 + 5);
    ASSERT_TRUE(runUntil([&] { return world.findObjectOfType<game::ResultControl>() != nullptr; }, 300));
    frames(2);
    EXPECT_EQ(world.findObjectOfType<game::ResultControl>()->txtCount->text, course.CountText());
    EXPECT_NE(course.CountText().find(std::to_string(course.star3 + 5)), std::string::npos);
}

// The joystick runner dropping off its course ends it at once, with the fall
// as the reason.
TEST_F(RunnerCourseTest, FallingOffTheCourseEndsItWithTheFallAsTheReason) {
    startCourse("runner005");
    frames(30);
    auto* runner = world.findObjectOfType<game::PlayerControl>();
    ASSERT_TRUE(runner);
    const engine::Vec3 p = runner->transform().position();
    runner->transform().setPosition({p.x, -30, p.z});
    ASSERT_TRUE(runUntil([&] { return world.findObjectOfType<game::GameOverControl>() != nullptr; }, 300));
    frames(2);
    EXPECT_EQ(world.findObjectOfType<game::GameOverControl>()->txtReason->text, "You fell off");
    EXPECT_TRUE(game::GameManager::Instance()->Course->FellOff());
}

}  // namespace
}  // namespace flow_test
