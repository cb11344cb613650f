// The autoplay bot plays the game from the first scene through many levels,
// headless. Nothing may be logged as a warning or an error, every scene must
// start with the same number of objects each time it is played (nothing
// survives a scene that should not), and once every stage has been played
// with the upgrades bought, no pool list may keep growing.
//
// QUIVER_SOAK_LEVELS sets the number of levels (default 3, so the everyday
// suite stays quick); `make soak` plays 100 under the sanitizers and prints
// the pool sizes of every level. QUIVER_SOAK_ASSETS may name a copy of the
// assets folder, so a long run is not disturbed by scenes being edited.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "engine/core/Engine.h"
#include "game/core/ObjectPool.h"
#include "game/stage/GameManager.h"
#include "tests/support/TempDir.h"

namespace {

constexpr long kDefaultLevels = 3;
/// Levels after which every stage scene has been played and the upgrades are bought.
constexpr size_t kSettledAfter = 18;
constexpr long kFramesPerLevel = 60 * 60 * 6;

long soakLevels() {
    const char* text = std::getenv("QUIVER_SOAK_LEVELS");
    const long n = text ? std::atol(text) : kDefaultLevels;
    return n > 0 ? n : kDefaultLevels;
}

struct LevelRecord {
    std::string result;                            // the bot's line for the level
    std::string scene;                             // the stage scene played
    size_t objectsAtStart = 0;                     // scene objects in the stage's first frame
    std::vector<game::ObjectPool::ListSize> pool;  // the pool when the level ended
};

std::string poolText(const std::vector<game::ObjectPool::ListSize>& pool) {
    std::string text;
    for (const auto& list : pool) text += " " + list.name + "=" + std::to_string(list.size);
    return text.empty() ? " (no pool)" : text;
}

void printReport(const std::vector<LevelRecord>& levels) {
    for (size_t i = 0; i < levels.size(); ++i) {
        std::printf("%-48s objects at start %5zu  pool%s\n", levels[i].result.c_str(),
                    levels[i].objectsAtStart, poolText(levels[i].pool).c_str());
    }
    std::fflush(stdout);
}

TEST(Soak, AutoplayThroughManyLevelsStaysCleanAndStopsGrowing) {
    const long wanted = soakLevels();
    testsupport::TempDir data("quiver-soak");
    engine::EngineConfig config;
    config.dataDir = data.path().string();
    if (const char* assets = std::getenv("QUIVER_SOAK_ASSETS")) config.assetsDir = assets;
    engine::Engine engine(config);
    std::vector<std::string> complaints;
    engine.log().setSink([&](engine::LogLevel level, std::string_view line) {
        if (level != engine::LogLevel::Info && complaints.size() < 20) complaints.emplace_back(line);
    });
    app::Autoplay bot(engine, app::Autoplay::Settings{.levels = wanted});
    ASSERT_EQ(engine.world().loadSceneNow("Boot"), "");

    std::vector<LevelRecord> levels;
    LevelRecord current;
    engine::Ref<game::GameManager> stage;  // empties when its scene goes, a retry included
    for (long frame = 0; frame < kFramesPerLevel * wanted && !bot.finished(); ++frame) {
        bot.beforeFrame();
        engine.frame(1.0f / 60);
        if (!stage && game::GameManager::Instance()) {
            stage = engine::Ref<game::GameManager>(game::GameManager::Instance());
            current.scene = engine.world().activeSceneName();
            current.objectsAtStart = engine.world().objectCount();
        }
        if (bot.results().size() > levels.size()) {
            current.result = app::Autoplay::describe(bot.results().back());
            if (const auto* pool = engine.world().findObjectOfType<game::ObjectPool>()) {
                current.pool = pool->listSizes();
            }
            levels.push_back(current);
        }
    }
    printReport(levels);

    EXPECT_TRUE(complaints.empty()) << complaints.size() << " lines, the first: " << complaints.front();
    ASSERT_FALSE(bot.stuck()) << "a stage could not be finished";
    ASSERT_EQ(static_cast<long>(levels.size()), wanted);

    // A scene starts from the same objects each time: nothing leaks across loads.
    std::map<std::string, size_t> firstCount;
    for (const LevelRecord& level : levels) {
        const auto [it, first] = firstCount.emplace(level.scene, level.objectsAtStart);
        EXPECT_EQ(level.objectsAtStart, it->second) << level.result;
    }

    // Pools: each scene has its own, so a list's length is that scene's need;
    // stages replay exactly, the bonus stage's random throws vary it. Once
    // settled, the largest lists of the run's last half stay within a quarter
    // of those of the half before: no list creeps upwards.
    if (levels.size() < kSettledAfter + 20) return;
    const size_t middle = kSettledAfter + (levels.size() - kSettledAfter) / 2;
    std::map<std::string, int> earlier, later;
    for (size_t i = kSettledAfter; i < levels.size(); ++i) {
        auto& largest = i < middle ? earlier : later;
        for (const auto& list : levels[i].pool) largest[list.name] = std::max(largest[list.name], list.size);
    }
    std::printf("largest pool lists, levels %zu-%zu | %zu-%zu:", kSettledAfter + 1, middle, middle + 1,
                levels.size());
    for (const auto& [name, size] : later) std::printf(" %s %d|%d", name.c_str(), earlier[name], size);
    std::printf("\n");
    for (const auto& [name, size] : later) {
        EXPECT_LE(size, earlier[name] + earlier[name] / 4 + 1) << "the " << name << " list keeps growing";
    }
}

}  // namespace
