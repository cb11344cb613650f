// The player's progress survives the game being killed at any moment: a child
// run saves over and over and is killed with SIGKILL at random moments; after
// each kill the next run loads one whole save, the last one finished or the
// one being written, never a mix of the two.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/core/SaveManager.h"
#include "tests/support/KilledChild.h"
#include "tests/support/TempDir.h"

namespace {

using game::SaveManager;

constexpr int kKills = 200;

/// The progress that save number `n` holds; every field differs from save to save.
struct Progress {
    int coins, selPlayer, lvArrowNum, lvArrowIntvl, clearStageId;

    static Progress of(int n) { return {n * 10, n % 7, n % 5 + 1, (n + 2) % 5 + 1, n}; }
    static Progress in(const SaveManager& m) {
        return {m.Coins, m.SelPlayer, m.LvArrowNum, m.LvArrowIntvl, m.ClearStageId};
    }
    void applyTo(SaveManager& m) const {
        m.Coins = coins;
        m.SelPlayer = selPlayer;
        m.LvArrowNum = lvArrowNum;
        m.LvArrowIntvl = lvArrowIntvl;
        m.ClearStageId = clearStageId;
    }
    friend bool operator==(const Progress&, const Progress&) = default;
};

/// One run of the game on `folder`: an engine whose save manager has had its first frame.
class GameRun {
  public:
    explicit GameRun(const std::filesystem::path& folder) {
        engine::EngineConfig config;
        config.dataDir = folder.string();
        engine_ = std::make_unique<engine::Engine>(config);
        engine_->log().setSink([this](engine::LogLevel level, std::string_view line) {
            if (level != engine::LogLevel::Info) complaints.emplace_back(line);
        });
        engine_->world().createObject("SaveManager").addComponent<SaveManager>();
        engine_->frame(1.0f / 60);
    }
    SaveManager& manager() { return *SaveManager::Instance(); }
    std::vector<std::string> complaints;

  private:
    std::unique_ptr<engine::Engine> engine_;
};

/// Runs in the child: saves progress 1, 2, 3, ... after the loaded one, and
/// signals `ready` once the first save is complete. Never returns.
[[noreturn]] void saveForever(const std::filesystem::path& folder, int ready) {
    GameRun run(folder);
    SaveManager& manager = run.manager();
    for (int n = manager.ClearStageId + 1;; ++n) {
        Progress::of(n).applyTo(manager);
        manager.SaveAllData();
        testsupport::signalReady(ready);
    }
}

/// Starts a saving child, lets it run for `delay` after its first save and kills it.
void killSaverAfter(const std::filesystem::path& folder, std::chrono::microseconds delay) {
    testsupport::killChildAfterReady([&folder](int ready) { saveForever(folder, ready); }, delay,
                                     "the saving run");
}

class SaveManagerCrash : public ::testing::Test {
  protected:
    testsupport::TempDir dir;
    const std::filesystem::path& folder = dir.path();
};

TEST_F(SaveManagerCrash, KilledRunAlwaysLeavesOneWholeSave) {
    std::mt19937 rng(20240623);
    // A save takes a few milliseconds (two syncs); the delays spread the kills over many of them.
    std::uniform_int_distribution<int> delayMicros(0, 6000);
    int lastSave = -1;
    for (int round = 0; round < kKills; ++round) {
        killSaverAfter(folder, std::chrono::microseconds(delayMicros(rng)));
        if (HasFatalFailure()) return;

        GameRun next(folder);
        ASSERT_TRUE(next.complaints.empty()) << "round " << round << ": " << next.complaints.front();
        const SaveManager& loaded = next.manager();
        ASSERT_TRUE(loaded.IsLoaded) << "round " << round;
        const int n = loaded.ClearStageId;
        ASSERT_GT(n, lastSave) << "round " << round << ": every killed run finished at least one save";
        ASSERT_EQ(Progress::in(loaded), Progress::of(n)) << "round " << round << ": a mix of two saves";
        lastSave = n;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        EXPECT_NE(entry.path().extension(), ".bad") << "a save was found damaged: " << entry.path();
    }
}

}  // namespace
