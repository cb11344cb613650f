// The autoplay bot plays the game from the first scene through many levels,
// headless, with a runner course between archery levels now and then: after
// every few levels the course is started as its button in the course list
// starts it (no level chosen), played to its result panel, and the archery
// flow goes on with the next level as the game would when started again.
// Nothing may be logged as a warning or an error, every scene must start with
// the same number of objects each time it is played (nothing survives a scene
// that should not), once every stage has been played with the upgrades bought
// no pool list may keep growing, and a course played again may need at most
// a quarter more of each pool list than its first play, and a few objects.
//
// QUIVER_SOAK_LEVELS sets the number of archery levels (default 3, so the
// everyday suite stays quick) and QUIVER_SOAK_RUNNER_EVERY the archery levels
// between two runner courses (default 2; 0 plays none); the courses come in
// the order of the course list, round and round. `make soak` plays 100
// levels and a course after every 10th under the sanitizers and prints the
// pool sizes of every level and course. QUIVER_SOAK_ASSETS may name a copy
// of the assets folder, so a long run is not disturbed by scenes being edited.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bot/Autoplay.h"
#include "engine/core/Engine.h"
#include "game/core/GameParameter.h"
#include "game/core/ObjectPool.h"
#include "game/core/SaveManager.h"
#include "game/flow/RunnerSelectControl.h"
#include "game/flow/SceneFlow.h"
#include "game/stage/GameManager.h"
#include "tests/support/TempDir.h"

namespace {

constexpr long kDefaultLevels = 3;
constexpr long kDefaultRunnerEvery = 2;
/// Levels after which every stage scene has been played and the upgrades are bought.
constexpr size_t kSettledAfter = 18;
constexpr long kFramesPerLevel = 60 * 60 * 6;
/// Objects a course's pool list may need beyond a quarter more than its first play.
constexpr int kCourseSlack = 8;

long soakLevels() {
    const char* text = std::getenv("QUIVER_SOAK_LEVELS");
    const long n = text ? std::atol(text) : kDefaultLevels;
    return n > 0 ? n : kDefaultLevels;
}

long runnerEvery() {
    const char* text = std::getenv("QUIVER_SOAK_RUNNER_EVERY");
    const long n = text ? std::atol(text) : kDefaultRunnerEvery;
    return n >= 0 ? n : kDefaultRunnerEvery;
}

struct LevelRecord {
    std::string result;                            // the bot's line for the level
    std::string scene;                             // the stage scene played
    bool course = false;                           // a runner course, not an archery level
    size_t objectsAtStart = 0;                     // scene objects in the stage's first frame
    std::vector<game::ObjectPool::ListSize> pool;  // the pool when the level ended
};

/// Starts runner course `scene` as its button in the course list does.
void startCourse(const std::string& scene) {
    game::GameParameter::StageId = -1;
    game::SceneFlow::FadeTo(scene);
}

/// Goes on with the archery flow where it stands, as the game does when started.
void resumeArchery() {
    const game::SaveManager* save = game::SaveManager::Instance();
    game::GameParameter::StageId = (save ? save->ClearStageId : -1) + 1;
    game::SceneFlow::FadeTo(game::SceneFlow::StageScene(game::GameParameter::StageId));
}

std::string poolText(const std::vector<game::ObjectPool::ListSize>& pool) {
    std::string text;
    for (const auto& list : pool) text += " " + list.name + "=" + std::to_string(list.size);
    return text.empty() ? " (no pool)" : text;
}

void printReport(const std::vector<LevelRecord>& levels) {
    for (const LevelRecord& level : levels) {
        std::printf("%-48s objects at start %5zu  pool%s\n", level.result.c_str(), level.objectsAtStart,
                    poolText(level.pool).c_str());
    }
    std::fflush(stdout);
}

/// Once settled, the largest archery pool lists of the run's last half stay
/// within a quarter of those of the half before: no list creeps upwards. Each
/// scene has its own pool, so a list's length is that scene's need; stages
/// replay exactly, the bonus stage's random throws vary it.
void expectArcheryPoolsSettle(const std::vector<const LevelRecord*>& archery) {
    if (archery.size() < kSettledAfter + 20) return;
    const size_t middle = kSettledAfter + (archery.size() - kSettledAfter) / 2;
    std::map<std::string, int> earlier, later;
    for (size_t i = kSettledAfter; i < archery.size(); ++i) {
        auto& largest = i < middle ? earlier : later;
        for (const auto& list : archery[i]->pool)
            largest[list.name] = std::max(largest[list.name], list.size);
    }
    std::printf("largest pool lists, levels %zu-%zu | %zu-%zu:", kSettledAfter + 1, middle, middle + 1,
                archery.size());
    for (const auto& [name, size] : later) std::printf(" %s %d|%d", name.c_str(), earlier[name], size);
    std::printf("\n");
    for (const auto& [name, size] : later) {
        EXPECT_LE(size, earlier[name] + earlier[name] / 4 + 1) << "the " << name << " list keeps growing";
    }
}

/// A runner course played again may need at most a quarter more of each pool
/// list than its first play, as an archery level may, and `kCourseSlack`
/// objects more: the rivals' random start and the bot's strokes decide how
/// many rivals are knocked out or hit at about the same moment, and each of
/// them takes a puff and a sound of its own, so a list of a few effects can
/// grow several times over from one play to the next while a large one (the
/// balls) barely moves. A list that is not given back grows by far more. No
/// course takes an arrow: the bot's strokes and stick never shoot the bow.
void expectCoursePoolsBounded(const std::vector<const LevelRecord*>& courses) {
    std::map<std::string, std::map<std::string, int>> first, largest;
    for (const LevelRecord* course : courses) {
        for (const auto& list : course->pool) EXPECT_NE(list.name, "Arrow") << course->result;
        const bool again = first.count(course->scene) > 0;
        auto& lists = again ? largest[course->scene] : first[course->scene];
        for (const auto& list : course->pool) lists[list.name] = std::max(lists[list.name], list.size);
    }
    for (const auto& [scene, lists] : largest) {
        std::printf("%s pool lists, first play | largest later:", scene.c_str());
        for (const auto& [name, size] : lists)
            std::printf(" %s %d|%d", name.c_str(), first[scene][name], size);
        std::printf("\n");
        for (const auto& [name, size] : lists) {
            const int was = first[scene][name];
            EXPECT_LE(size, was + was / 4 + kCourseSlack)
                << "the " << name << " list of " << scene << " keeps growing";
        }
    }
}

TEST(Soak, AutoplayThroughManyLevelsStaysCleanAndStopsGrowing) {
    const long wanted = soakLevels();
    const long every = runnerEvery();
    testsupport::TempDir data("quiver-soak");
    engine::EngineConfig config;
    config.dataDir = data.path().string();
    if (const char* assets = std::getenv("QUIVER_SOAK_ASSETS")) config.assetsDir = assets;
    engine::Engine engine(config);
    std::vector<std::string> complaints;
    engine.log().setSink([&](engine::LogLevel level, std::string_view line) {
        if (level != engine::LogLevel::Info && complaints.size() < 20) complaints.emplace_back(line);
    });
    bot::Autoplay bot(engine, bot::Autoplay::Settings{});
    ASSERT_EQ(engine.world().loadSceneNow("Boot"), "");

    const auto& courseList = game::RunnerSelectControl::Courses;
    const long coursesWanted = every > 0 ? (wanted - 1) / every : 0;  // always between two archery levels
    std::vector<LevelRecord> levels;
    LevelRecord current;
    long archeryDone = 0, coursesDone = 0;
    bool onCourse = false;
    engine::Ref<game::GameManager> stage;  // empties when its scene goes, a retry included
    const long frames = kFramesPerLevel * (wanted + coursesWanted);
    for (long frame = 0; frame < frames && archeryDone < wanted && !bot.stuck(); ++frame) {
        bot.beforeFrame();
        engine.frame(1.0f / 60);
        if (!stage && game::GameManager::Instance()) {
            stage = engine::Ref<game::GameManager>(game::GameManager::Instance());
            current.scene = engine.world().activeSceneName();
            current.course = onCourse;
            current.objectsAtStart = engine.world().objectCount();
        }
        if (bot.results().size() <= levels.size()) continue;
        current.result = bot::Autoplay::describe(bot.results().back());
        if (const auto* pool = engine.world().findObjectOfType<game::ObjectPool>())
            current.pool = pool->listSizes();
        levels.push_back(current);
        if (onCourse) {
            onCourse = false;
            ++coursesDone;
            resumeArchery();
        } else if (++archeryDone % std::max(every, 1L) == 0 && coursesDone < coursesWanted) {
            onCourse = true;
            startCourse(courseList[static_cast<size_t>(coursesDone) % courseList.size()].scene);
        }
    }
    printReport(levels);

    EXPECT_TRUE(complaints.empty()) << complaints.size() << " lines, the first: " << complaints.front();
    ASSERT_FALSE(bot.stuck()) << "a stage could not be finished";
    ASSERT_EQ(archeryDone, wanted);
    ASSERT_EQ(coursesDone, coursesWanted);

    // A scene starts from the same objects each time: nothing leaks across loads.
    std::map<std::string, size_t> firstCount;
    for (const LevelRecord& level : levels) {
        const auto [it, first] = firstCount.emplace(level.scene, level.objectsAtStart);
        EXPECT_EQ(level.objectsAtStart, it->second) << level.result;
    }

    std::vector<const LevelRecord*> archery, courses;
    for (const LevelRecord& level : levels) (level.course ? courses : archery).push_back(&level);
    expectArcheryPoolsSettle(archery);
    expectCoursePoolsBounded(courses);
}

}  // namespace
