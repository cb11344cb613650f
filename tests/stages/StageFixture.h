#pragma once
// One stage scene of the table, loaded the way the game loads it: with its
// level number set, reports kept in memory, the save file in a throw-away
// folder. Play goes through pointer input only, like a finger.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/AnalyticsMemorySink.h"
#include "engine/platform/AnalyticsService.h"
#include "game/core/GameParameter.h"
#include "game/core/StageData.h"
#include "game/stage/GameManager.h"

namespace stages_test {

/// Every level of the table, by index; the scene name comes from the table.
inline std::vector<int> allLevels() {
    std::vector<int> levels;
    for (int i = 0; i < static_cast<int>(game::StageData::StageInfos.size()); ++i) levels.push_back(i);
    return levels;
}

/// The levels of normal stages (the bonus stage has nothing to shoot down).
inline std::vector<int> normalLevels() {
    std::vector<int> levels;
    for (int i : allLevels())
        if (game::StageData::GetStageInfo(i).stgType != 1) levels.push_back(i);
    return levels;
}

inline std::string sceneOf(int level) { return game::StageData::GetStageInfo(level).stgName; }

inline bool isBonus(int level) { return game::StageData::GetStageInfo(level).stgType == 1; }

/// "stage001", ... for test names.
inline std::string levelName(const testing::TestParamInfo<int>& info) { return sceneOf(info.param); }

class TempDir {
  public:
    TempDir() {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("quiver-stages-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string path() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

class StageFixture : public testing::TestWithParam<int> {
  protected:
    static constexpr float Dt = 1.0f / 60;
    /// Open ground: under the start panel's upgrade buttons, between its bottom buttons.
    static constexpr engine::Vec2 OpenGround{360, 200};

    StageFixture() : engine(config()) {
        game::GameParameter::ResetForTests();
        engine.log().setSink([this](engine::LogLevel level, std::string_view line) {
            if (level >= engine::LogLevel::Warning) problems.emplace_back(line);
        });
        auto sink = std::make_unique<engine::AnalyticsMemorySink>();
        analytics = sink.get();
        engine.service<engine::AnalyticsService>().setSink(std::move(sink));
    }

    engine::EngineConfig config() {
        engine::EngineConfig c;
        c.dataDir = data.path();
        return c;
    }

    int level() const { return GetParam(); }
    std::string scene() const { return sceneOf(level()); }

    /// Loads the level's scene; no frame has run yet.
    void load() {
        game::GameParameter::StageId = level();
        ASSERT_EQ(world.loadSceneNow(scene()), "");
    }
    /// Loads the scene and runs its first frame (the stage set-up).
    void loadAndSetUp() {
        ASSERT_NO_FATAL_FAILURE(load());
        frame();
        gm = game::GameManager::Instance();
        ASSERT_NE(gm, nullptr);
        ASSERT_TRUE(gm->BowCtrl && gm->MarkerObj && gm->mainCam);
    }

    void frame() { engine.frame(Dt); }
    /// A tap on open ground: dismisses the start panel and begins play.
    void tapToStart() {
        engine.input().push(engine::Input::EventType::Down, OpenGround);
        frame();
        engine.input().push(engine::Input::EventType::Up, OpenGround);
        frame();
        ASSERT_TRUE(gm->IsReady) << "the tap did not start play";
    }
    /// Runs frames until the stage ends or `seconds` of play have passed.
    void runUntilOver(float seconds) {
        const int limit = static_cast<int>(seconds / Dt);
        for (int i = 0; i < limit && !gm->IsClear; ++i) frame();
    }

    /// The level-finish report, or nullptr while the stage runs.
    const engine::AnalyticsReport* finishReport() const {
        for (const engine::AnalyticsReport& r : analytics->reports())
            if (r.kind == engine::AnalyticsReport::Kind::LevelFinish) return &r;
        return nullptr;
    }

    TempDir data;
    engine::Engine engine;
    engine::World& world = engine.world();
    engine::AnalyticsMemorySink* analytics = nullptr;
    game::GameManager* gm = nullptr;
    std::vector<std::string> problems;
};

}  // namespace stages_test
