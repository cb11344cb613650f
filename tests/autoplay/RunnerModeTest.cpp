// The runner courses as a mode, from a fresh save and by pointer events alone:
// the course list opens course 1 only, the bot's touches win course 1 a star,
// the stars pay coins into the wallet and stay in the save, course 2 opens,
// and the result panel's "Next" leads into it.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "BotFixture.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameParameter.h"
#include "game/core/SaveManager.h"
#include "game/flow/ResultControl.h"
#include "game/flow/RunnerSelectControl.h"
#include "game/stage/GameManager.h"
#include "game/stage/RunnerCourse.h"

using autoplay_test::BotRun;
using autoplay_test::TempDir;

namespace {

/// Steps `engine` (with `beforeFrame` first) until `done` or `seconds` of frames.
bool stepUntil(
    engine::Engine& engine, const std::function<bool()>& done, float seconds,
    const std::function<void()>& beforeFrame = [] {}) {
    for (int i = 0; i < static_cast<int>(seconds / BotRun::Dt); ++i) {
        if (done()) return true;
        beforeFrame();
        engine.frame(BotRun::Dt);
    }
    return done();
}

/// A tap at the centre of `button` on the screen.
void tapOn(engine::Engine& engine, const engine::GameObject& button) {
    const auto* rect = button.getComponent<engine::RectTransform>();
    ASSERT_TRUE(rect);
    engine::Vec3 c[4];
    rect->screenCorners(c);
    const engine::Vec2 at{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    engine.input().push(engine::Input::EventType::Down, at);
    engine.input().push(engine::Input::EventType::Up, at);
    engine.frame(BotRun::Dt);
}

/// The course list, faded in.
const game::RunnerSelectControl& openList(engine::Engine& engine) {
    EXPECT_EQ(engine.world().loadSceneNow("RunnerSelect"), "");
    stepUntil(
        engine, [] { return false; }, 1.0f);
    const auto* list = engine.world().findObjectOfType<game::RunnerSelectControl>();
    EXPECT_TRUE(list);
    return *list;
}

bool locked(const game::RunnerSelectControl& list, const std::string& scene) {
    const engine::GameObject* button = list.ButtonOf(scene);
    const engine::Transform* lock = button ? button->transform().find("Lock") : nullptr;
    return lock && lock->gameObject().activeSelf();
}

}  // namespace

TEST(RunnerModeTest, FromAFreshSaveCourseOneIsWonByTouchesAndNextOpensCourseTwo) {
    TempDir dir;
    const std::string data = (dir.path() / "data").string();
    int stars = 0;
    {
        BotRun run(data);
        engine::Engine& engine = run.engine();
        const game::RunnerSelectControl& list = openList(engine);
        EXPECT_FALSE(locked(list, "runner001")) << "course 1 is always open";
        EXPECT_TRUE(locked(list, "runner002"));
        tapOn(engine, *list.ButtonOf("runner002"));
        stepUntil(
            engine, [] { return false; }, 1.5f);
        EXPECT_EQ(engine.world().activeSceneName(), "RunnerSelect") << "a locked course does not open";

        tapOn(engine, *list.ButtonOf("runner001"));
        ASSERT_TRUE(stepUntil(
            engine, [&] { return engine.world().activeSceneName() == "runner001"; }, 2));

        bot::Autoplay::Settings settings;
        settings.levels = 2;  // course 1, then whatever "Next" opens
        bot::Autoplay bot(engine, settings);
        int shownStars = -1, coinsEarned = -1;
        std::string countText;
        const bool next = stepUntil(
            engine,
            [&] {
                if (const auto* result = engine.world().findObjectOfType<game::ResultControl>();
                    result && shownStars < 0) {
                    const game::RunnerCourse& course = *game::GameManager::Instance()->Course;
                    shownStars = course.Stars();
                    coinsEarned = course.CoinsEarned();
                    countText = result->txtCount ? result->txtCount->text : "";
                }
                return engine.world().activeSceneName() == "runner002";
            },
            120, [&] { bot.beforeFrame(); });
        ASSERT_GE(shownStars, 1) << "the bot's lines win course 1 a star";
        EXPECT_TRUE(next) << "Next on the result panel opens course 2";
        EXPECT_EQ(coinsEarned, shownStars * game::GameParameter::RunnerStarCoin);
        EXPECT_NE(countText.find("/ "), std::string::npos) << "the count against the goal: " << countText;
        const game::SaveManager& save = *game::SaveManager::Instance();
        EXPECT_EQ(save.Coins, coinsEarned) << "the stars' coins are in the wallet";
        EXPECT_EQ(save.RunnerStars(0), shownStars);
        stars = shownStars;
    }
    BotRun later(data);
    engine::Engine& engine = later.engine();
    const game::RunnerSelectControl& list = openList(engine);
    const game::SaveManager& save = *game::SaveManager::Instance();
    EXPECT_EQ(save.RunnerStars(0), stars) << "the save keeps the stars";
    EXPECT_EQ(save.Coins, stars * game::GameParameter::RunnerStarCoin);
    EXPECT_FALSE(locked(list, "runner002")) << "course 1's star opens course 2";
    EXPECT_TRUE(locked(list, "runner003"));
    tapOn(engine, *list.ButtonOf("runner002"));
    EXPECT_TRUE(stepUntil(
        engine, [&] { return engine.world().activeSceneName() == "runner002"; }, 2));
}

// Played with no level count, the bot's run ends where the last course's result
// panel leads, on the course list, instead of waiting there for a stage that
// never comes and ending as stuck.
TEST(RunnerModeTest, AfterTheLastCourseTheBotsRunEndsOnTheCourseList) {
    TempDir dir;
    BotRun run(dir.path().string());
    bot::Autoplay::Settings settings;
    settings.buyUpgrades = false;
    const auto& results = run.play("runner005", settings, 150.0f);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].outcome, bot::Autoplay::Outcome::Cleared);
    EXPECT_TRUE(run.engine().world().findObjectOfType<game::RunnerSelectControl>());
}
