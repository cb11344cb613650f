/*
 * Plays whole levels with the bot and checks what it reports, saves and draws. Some tests drive an
 * engine in this process through `BotRun`, others start the built program and read its exit
 * status, output and image files. Each test works in a temporary data folder, so no save carries
 * over between tests. Where a save matters, the folder is the only link between successive runs:
 * one run writes the coins, the next plays, and a third reads the result back.
 */
#include "bot/Autoplay.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fstream>
#include <regex>

#include "BotFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/SaveManager.h"
#include "game/flow/ResultControl.h"
#include "game/targets/TarEnemyGenerator.h"
#include "tests/support/QuiverBinary.h"

using autoplay_test::BotRun;
using autoplay_test::TempDir;
using bot::Autoplay;
using Outcome = bot::Autoplay::Outcome;

namespace {

/// Writes a save holding `coins` into `dataDir`.
void saveCoins(const std::string& dataDir, int coins) {
    BotRun run(dataDir);
    engine::Engine& engine = run.engine();
    engine::GameObject& holder = engine.world().createObject("SaveManager");
    game::SaveManager& save = holder.addComponent<game::SaveManager>();
    engine.frame(BotRun::Dt);
    // Set after the frame on purpose: `savedLevels` gets its values from a frame alone, without a
    // load call, so loading is over by now and cannot replace this number.
    save.Coins = coins;
    save.SaveAllData();
}

// Filled by position in `savedLevels` and in the expected values, so the order of the fields
// matters.
struct Levels {
    int num;
    int intvl;
    int coins;
};

Levels savedLevels(const std::string& dataDir) {
    BotRun run(dataDir);
    engine::Engine& engine = run.engine();
    game::SaveManager& save = engine.world().createObject("SaveManager").addComponent<game::SaveManager>();
    engine.frame(BotRun::Dt);
    return {save.LvArrowNum, save.LvArrowIntvl, save.Coins};
}

}  // namespace

TEST(AutoplayTest, ClearsTheTestArenaThroughThePointer) {
    TempDir data;
    BotRun run(data.path().string());
    const auto& results = run.play("testarena", {.levels = 1}, 120);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].scene, "testarena");
    EXPECT_EQ(results[0].outcome, Outcome::Cleared);
    EXPECT_GT(results[0].playSeconds, 1.0f);
}

// The run's last frame is what --screenshot keeps: it must show the end panel
// as the player sees it, faded in, not the frame it began to appear.
TEST(AutoplayTest, ItsRunEndsOnceTheLastEndPanelHasFadedIn) {
    TempDir data;
    BotRun run(data.path().string());
    ASSERT_EQ(run.play("testarena", {.levels = 1}, 120).size(), 1u);
    // The engine outlives `play`, so the world can still be inspected as the last frame left it.
    const game::ResultControl* result = run.engine().world().findObjectOfType<game::ResultControl>();
    ASSERT_NE(result, nullptr);
    const auto* group = result->getComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha, 1);
}

TEST(AutoplayTest, ItsLineForARunnerCourseStatesTheCoursesOutcome) {
    struct Case {
        Autoplay::LevelResult result;
        const char* line;
    };
    // The first row has an empty course and so takes the "level" form; the others take the
    // "course" form. Rows without an outcome rely on the default, cleared. Optional parts vanish
    // when empty: no strokes at 0, no stars at 0, a quoted reason only where one is given. One
    // star is singular, 21.44 is cut to 21.4, and padding keeps the seconds of "lost" and
    // "cleared" in the same column.
    const Case cases[] = {
        {{.level = 3, .scene = "stage003", .playSeconds = 21.44f, .coins = 300, .course = {}},
         "level 3  stage003  cleared   21.4 s  coins 300"},
        {{.scene = "runner002",
          .playSeconds = 41.3f,
          .coins = 140,
          .strokes = 12,
          .course = {2, "Drawn lines", "Home  7 / 5", 2, ""}},
         "course 2 \"Drawn lines\"  runner002  cleared   41.3 s  Home  7 / 5  2 stars  coins 140  strokes "
         "12"},
        {{.scene = "runner001",
          .playSeconds = 60,
          .coins = 20,
          .course = {1, "Crown race", "Home  12 / 12", 1, ""}},
         "course 1 \"Crown race\"  runner001  cleared   60.0 s  Home  12 / 12  1 star  coins 20"},
        {{.scene = "runner005",
          .outcome = Outcome::Lost,
          .playSeconds = 9.5f,
          .course = {5, "Joystick run", "Balls  0 / 6", 0, "You fell off"}},
         "course 5 \"Joystick run\"  runner005  lost       9.5 s  Balls  0 / 6  \"You fell off\"  coins 0"},
    };
    for (const Case& c : cases) EXPECT_EQ(Autoplay::describe(c.result), c.line);
}

TEST(AutoplayTest, AfterALossItRetriesTheLevel) {
    TempDir data;
    BotRun run(data.path().string());
    engine::Engine& engine = run.engine();
    ASSERT_EQ(engine.world().loadSceneNow("testarena"), "");
    // This first attempt's enemies are too tough and quick to stop; the retry
    // reloads the scene as its data has it.
    for (game::TarEnemyGenerator* g : engine.world().findObjectsOfType<game::TarEnemyGenerator>()) {
        // Changed before the first frame runs, so the spawners already hold these values when play
        // starts.
        g->MaxLife = 100;
        g->Speed = 6;
    }
    // The limit counts attempts, not different levels: the loss and the retry of the same scene
    // use up both.
    Autoplay bot(engine, {.levels = 2});
    // At most 12000 frames, so a bot that never finishes fails the size check below instead of
    // hanging the test.
    for (int i = 0; i < 200 * 60 && !bot.finished(); ++i) {
        bot.beforeFrame();
        engine.frame(BotRun::Dt);
    }
    ASSERT_EQ(bot.results().size(), 2u);
    EXPECT_EQ(bot.results()[0].outcome, Outcome::Lost);
    EXPECT_EQ(bot.results()[1].outcome, Outcome::Cleared);
    EXPECT_EQ(bot.results()[1].scene, "testarena");
}

TEST(AutoplayTest, BuysTheUpgradesItCanAffordCheaperFirst) {
    struct Case {
        bool buy;
        Levels expected;  // after level 1 (its 100 coins added)
    };
    // Buying raises both upgrades from 1 to 2 for 300 in total, leaving 100 of the 400; the
    // level's 100 makes 200. Without buying, both stay at 1 and the balance grows to 500.
    for (const Case c : {Case{true, {2, 2, 100 + 100}}, Case{false, {1, 1, 400 + 100}}}) {
        SCOPED_TRACE(c.buy ? "buying" : "not buying");
        TempDir data;
        saveCoins(data.path().string(), 400);
        {
            // The inner scope ends this run before `savedLevels` opens another on the same folder.
            BotRun run(data.path().string());
            const auto& results = run.play("Boot", {.buyUpgrades = c.buy, .levels = 1}, 120);
            ASSERT_EQ(results.size(), 1u);
            EXPECT_EQ(results[0].outcome, Outcome::Cleared);
            // The reported coins are the balance after the level, not the amount earned in it.
            EXPECT_EQ(results[0].coins, c.expected.coins);
        }
        const Levels after = savedLevels(data.path().string());
        EXPECT_EQ(after.num, c.expected.num);
        EXPECT_EQ(after.intvl, c.expected.intvl);
        EXPECT_EQ(after.coins, c.expected.coins);
    }
}

namespace {

bool isPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    // A missing file or one shorter than four bytes leaves the stream failed, which gives false.
    return in && magic[1] == 'P' && magic[2] == 'N' && magic[3] == 'G';
}

}  // namespace

TEST(AutoplayTest, TheQuiverBinaryPrintsOneLinePerLevel) {
    TempDir data;
    const testsupport::BinaryRun run =
        testsupport::runQuiver("--headless --autoplay --levels 2 --data-dir " + data.path().string());
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string& out = run.out;
    // The seconds are matched but not captured, so the comparison below does not depend on exact
    // timing.
    const std::regex line(R"(level (\d+) +(\w+) +(cleared|lost) +[0-9.]+ s +coins (\d+)\n)");
    std::vector<std::string> levels;
    // The iterator searches rather than matching the whole text, so other output is skipped, while
    // an extra level line would still make the list differ.
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
        levels.push_back((*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str() + " " + (*it)[4].str());
    EXPECT_EQ(levels, (std::vector<std::string>{"1 stage001 cleared 100", "2 stage002 cleared 200"})) << out;
}

TEST(AutoplayTest, WithAScreenshotPathEachLevelKeepsAFrameOfPlay) {
    TempDir data;
    const std::string shot = data.path().string() + "/demo.png";
    // A small screen keeps the offscreen drawing quick.
    const testsupport::BinaryRun run =
        testsupport::runQuiver("--headless --autoplay --levels 1 --screen 144x256 --data-dir " +
                               data.path().string() + " --screenshot " + shot);
    EXPECT_EQ(run.status, 0) << run.err;
    // The level's frame takes its name from the requested path: demo.png gives demo-level1.png,
    // next to the final picture.
    EXPECT_TRUE(isPng(data.path().string() + "/demo-level1.png"));
    EXPECT_TRUE(isPng(shot));
}

// A runner course has no level number: its frame of play is named after it,
// beside the last frame, and nothing is written under a level.
TEST(AutoplayTest, ARunnerCoursesFrameOfPlayIsNamedAfterTheCourse) {
    TempDir data;
    const std::string shot = data.path().string() + "/runner004-result.png";
    const testsupport::BinaryRun run = testsupport::runQuiver(
        "--headless --autoplay --levels 1 --scene runner004 --frames 600 --screen 144x256 "
        "--data-dir " +
        data.path().string() + " --screenshot " + shot);
    EXPECT_EQ(run.status, 0) << run.err;
    // The requested stem is runner004-result, so this name cannot come from adding a suffix to it,
    // as happens for levels.
    EXPECT_TRUE(isPng(data.path().string() + "/runner004-play.png"));
    EXPECT_TRUE(isPng(shot));
    for (const auto& entry : std::filesystem::directory_iterator(data.path()))
        EXPECT_EQ(entry.path().filename().string().find("-level"), std::string::npos) << entry.path();
}
