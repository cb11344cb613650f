/*
 * Checks how the save manager loads, repairs and writes the player's progress in dataz.json. A
 * test usually prepares the file through a store of its own, starts a run whose first frame loads
 * it, then compares the manager's fields with a fresh read of the disk. IsExist tells that a file
 * was there, and IsLoaded that it was taken over without repair. Damaged or out-of-range content
 * costs only what cannot be used, gives a warning and leads to a rewritten file, while a sound
 * file is left untouched.
 */
#include "game/core/SaveManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <ostream>

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/SaveStore.h"
#include "game/core/GameParameter.h"
#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"

namespace {

using engine::DateTime;
using engine::SaveStore;
using game::SaveManager;
using testsupport::readFile;

// Lies far in the past, so a header written during a test is easy to tell from this one. Its parts
// all differ, so a part dropped or swapped between writing and reading changes the value.
const DateTime kOldTime{2001, 2, 3, 4, 5, 6, 7};

/// One run of the game: an engine on a private data folder with a save
/// manager that has had its first frame.
class SaveManagerTest : public ::testing::Test {
  protected:
    /// Starts a run (ending the previous one) and gives it its first frame.
    SaveManager& startRun() {
        // Ends the old engine before the new one is built; assigning alone would build the new one
        // while the old still ran. References to the previous run's manager must not be used after
        // this.
        run.reset();
        engine::EngineConfig config;
        config.dataDir = folder.string();
        run = std::make_unique<engine::Engine>(config);
        warnings.clear();
        // Set before the save manager is added, so that warnings from loading are caught. Info
        // lines are dropped, which lets tests demand an empty list or exactly one entry.
        run->log().setSink([this](engine::LogLevel level, std::string_view line) {
            if (level != engine::LogLevel::Info) warnings.emplace_back(line);
        });
        run->world().createObject("SaveManager").addComponent<SaveManager>();
        run->frame(1.0f / 60);
        return *SaveManager::Instance();
    }

    std::filesystem::path saveFile() const { return folder / "dataz.json"; }
    // Opens the file anew, so checks see what reached the disk and not what the manager holds in
    // memory.
    SaveStore readBack() { return SaveStore(folder, "dataz.json", readLog); }

    /// Writes a save file as an earlier run would have left it.
    void writeFile(int coins, int lvNum, int lvIntvl, int clear, int selPlayer = 2) {
        // Sets only the keys named here. There is no vibration or star entry, so the file also
        // stands for one from before those existed. On an existing file these keys are overwritten
        // and others stay.
        SaveStore s(folder, "dataz.json", readLog);
        ASSERT_TRUE(s.set("ver", 0));
        ASSERT_TRUE(s.set("time", kOldTime));
        ASSERT_TRUE(s.set("coins", coins));
        ASSERT_TRUE(s.set("selplayer", selPlayer));
        ASSERT_TRUE(s.set("lvarrownum", lvNum));
        ASSERT_TRUE(s.set("lvarrowintvl", lvIntvl));
        ASSERT_TRUE(s.set("clearstage", clear));
    }

    // Declared first so that the run ends before its folder goes.
    testsupport::TempDir dir;
    const std::filesystem::path& folder = dir.path();
    std::unique_ptr<engine::Engine> run;
    std::vector<std::string> warnings;
    // Takes the messages of the tests' own stores, keeping them out of `warnings`.
    engine::Log readLog;
};

TEST_F(SaveManagerTest, FirstRunCreatesTheFileHoldingTheDefaults) {
    // The exact save time cannot be known in advance, so it is held between two clock readings
    // around the run.
    const DateTime before = DateTime::now();
    const SaveManager& m = startRun();
    const DateTime after = DateTime::now();

    EXPECT_FALSE(m.IsLoaded);
    EXPECT_FALSE(m.IsExist);
    EXPECT_EQ(m.ClearStageId + 1, 0) << "the first level to play";
    EXPECT_GE(m.SaveTime, before);
    EXPECT_LE(m.SaveTime, after);

    const nlohmann::json file = nlohmann::json::parse(readFile(saveFile()));
    // Each value sits in an object named after its type. The time is copied from the file itself
    // and checked separately below. Comparing the whole document also shows that no other key,
    // such as the vibration switch, is written on a first run.
    const nlohmann::json expected = {{"ver", {{"int", 0}}},          {"coins", {{"int", 0}}},
                                     {"selplayer", {{"int", 1}}},    {"lvarrownum", {{"int", 1}}},
                                     {"lvarrowintvl", {{"int", 1}}}, {"clearstage", {{"int", -1}}},
                                     {"time", file["time"]}};
    EXPECT_EQ(file, expected);
    const std::optional<DateTime> written = DateTime::parse(file["time"]["datetime"].get<std::string>());
    ASSERT_TRUE(written.has_value());
    EXPECT_GE(*written, before);
    EXPECT_LE(*written, after);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(SaveManagerTest, SecondRunReadsEveryFieldBackWithoutWriting) {
    writeFile(/*coins=*/450, /*lvNum=*/3, /*lvIntvl=*/5, /*clear=*/11, /*selPlayer=*/4);
    // Comparing the full text catches any write, even one that changed nothing but the time.
    const std::string before = readFile(saveFile());

    const SaveManager& m = startRun();
    EXPECT_TRUE(m.IsLoaded);
    EXPECT_TRUE(m.IsExist);
    EXPECT_EQ(m.Version, 0);
    EXPECT_EQ(m.SaveTime, kOldTime);
    EXPECT_EQ(m.Coins, 450);
    EXPECT_EQ(m.LvArrowNum, 3);
    EXPECT_EQ(m.LvArrowIntvl, 5);
    EXPECT_EQ(m.ClearStageId, 11);
    EXPECT_EQ(m.SelPlayer, 4);
    EXPECT_EQ(readFile(saveFile()), before);
}

TEST_F(SaveManagerTest, ProgressSurvivesIntoTheNextRun) {
    SaveManager& first = startRun();
    first.AddCoins(100);
    first.ClearStageId = 0;
    first.LvArrowNum = 2;
    // The stage and arrow level were set only in memory, and this call is what carries them into
    // the next run.
    first.SaveAllData();

    const SaveManager& second = startRun();
    EXPECT_TRUE(second.IsLoaded);
    EXPECT_EQ(second.Coins, 100);
    EXPECT_EQ(second.ClearStageId, 0);
    EXPECT_EQ(second.LvArrowNum, 2);
    EXPECT_EQ(second.LvArrowIntvl, 1);
}

TEST_F(SaveManagerTest, SaveAllDataWritesTheTimeButKeepsSaveTimeFromStart) {
    writeFile(10, 1, 1, -1);
    SaveManager& m = startRun();
    const DateTime before = DateTime::now();
    // A wrong version is planted to show that saving puts NowVersion back, in the field as well as
    // in the file.
    m.Version = 9;
    m.Coins = 77;
    m.SaveAllData();

    // The field keeps the time that was loaded; only the file receives the new one.
    EXPECT_EQ(m.SaveTime, kOldTime);
    EXPECT_EQ(m.Version, SaveManager::NowVersion);
    const SaveStore file = readBack();
    EXPECT_GE(file.find<DateTime>("time").value(), before);
    EXPECT_EQ(file.get("ver", -1), 0);
    EXPECT_EQ(file.get("coins", -1), 77);
}

struct CoinCase {
    int owned;
    int added;
    int expected;
};

TEST_F(SaveManagerTest, AddCoinsFloorsSpendingAtZeroAndWritesOnlyCoins) {
    // Spending stops at zero: 100 - 150 gives 0, not -50. Adding stops at the largest int: five
    // below it plus 100 would overflow, so the result is the maximum itself.
    const CoinCase cases[] = {
        {100, -150, 0},
        {100, -100, 0},
        {100, -30, 70},
        {0, 100, 100},
        {0, -5, 0},
        {-50, 10, -40},  // a positive amount is added as it is
        {std::numeric_limits<int>::max() - 5, 100, std::numeric_limits<int>::max()},
    };
    for (const CoinCase& c : cases) {
        // The file has to load without repair. A negative count here would be clamped and the file
        // rewritten, which would spoil the later checks that only the coins changed.
        writeFile(std::max(c.owned, 0), 1, 1, -1);
        SaveManager& m = startRun();
        m.Coins = c.owned;  // a debt cannot come from the file (loading clamps it), only from code
        m.LvArrowNum = 4;   // in memory only: AddCoins must not write it
        m.AddCoins(c.added);

        EXPECT_EQ(m.Coins, c.expected) << c.owned << " + " << c.added;
        const SaveStore file = readBack();
        EXPECT_EQ(file.get("coins", -999), c.expected) << c.owned << " + " << c.added;
        // Still the level from the file, although the manager holds 4 in memory.
        EXPECT_EQ(file.get("lvarrownum", -1), 1);
        EXPECT_EQ(file.find<DateTime>("time"), kOldTime) << "no header written";
    }
}

TEST_F(SaveManagerTest, KeysMissingFromAnOlderFileTakeTheirDefaults) {
    {
        SaveStore s(folder, "dataz.json", readLog);
        // The time is the entry that makes a file count as whole. With it, other missing keys
        // simply take defaults; without it, the file is rewritten, as
        // FileWithoutTimeKeepsItsValuesAndIsRewrittenWhole shows.
        ASSERT_TRUE(s.set("time", kOldTime));
        ASSERT_TRUE(s.set("coins", 30));
    }
    const SaveManager& m = startRun();
    EXPECT_TRUE(m.IsLoaded);
    EXPECT_EQ(m.Coins, 30);
    EXPECT_EQ(m.Version, 0);
    EXPECT_EQ(m.ClearStageId, -1);
    EXPECT_EQ(m.SelPlayer, 1);
    EXPECT_EQ(m.LvArrowNum, 1);
    EXPECT_EQ(m.LvArrowIntvl, 1);
    EXPECT_FALSE(readBack().has("clearstage")) << "a whole file is not rewritten";
}

TEST_F(SaveManagerTest, TheVibrationSwitchIsOnUntilSwitchedOffAndKeepsToItsOwnKey) {
    writeFile(/*coins=*/450, /*lvNum=*/3, /*lvIntvl=*/5, /*clear=*/11);  // an older file: no "vibration"
    SaveManager& first = startRun();
    EXPECT_TRUE(first.Vibration);
    EXPECT_TRUE(run->service<engine::Haptics>().enabled());
    // Planted so that a switch that saved everything would leave 999 in the file instead of 450.
    first.Coins = 999;  // not saved
    first.SetVibration(false);
    EXPECT_FALSE(run->service<engine::Haptics>().enabled());
    const SaveStore back = readBack();
    // The switch is stored as an int, 0 for off; the -1 given here would show that the key is
    // missing.
    EXPECT_EQ(back.get("vibration", -1), 0);
    EXPECT_EQ(back.get("coins", -1), 450) << "the switch writes nothing of the progress";

    const SaveManager& second = startRun();
    EXPECT_FALSE(second.Vibration);
    // `run` is already the second engine here, so the setting must have come from the file.
    EXPECT_FALSE(run->service<engine::Haptics>().enabled()) << "a new run starts with the saved setting";
    EXPECT_TRUE(second.IsLoaded);
    EXPECT_EQ(second.Coins, 450);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(SaveManagerTest, DamagedFileFallsBackToDefaultsAndIsRewritten) {
    // The text breaks off inside an object, so nothing in it can be parsed, not even the coins.
    std::ofstream(saveFile()) << "{\"coins\": {\"int\": 5";
    const SaveManager& m = startRun();

    // The two flags differ here: a file was found, but its content could not be used.
    EXPECT_TRUE(m.IsExist);
    EXPECT_FALSE(m.IsLoaded);
    EXPECT_EQ(m.Coins, 0);
    EXPECT_EQ(m.ClearStageId, -1);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("dataz.json"), std::string::npos);
    // The damaged bytes are kept unchanged under another name before the defaults take the file's
    // place.
    EXPECT_EQ(readFile(folder / "dataz.bad"), "{\"coins\": {\"int\": 5");

    const SaveStore file = readBack();
    EXPECT_EQ(file.openedState(), SaveStore::FileState::Loaded);
    EXPECT_EQ(file.get("coins", -1), 0);
    EXPECT_EQ(file.get("lvarrownum", -1), 1);
    EXPECT_TRUE(file.find<DateTime>("time").has_value());
}

TEST_F(SaveManagerTest, OneUnreadableEntryCostsOnlyThatValue) {
    writeFile(300, 3, 2, 12);
    std::string text = readFile(saveFile());
    const std::string coins = "\"int\": 300";
    // One more than the largest int, 2147483647. The file remains valid JSON, and only this entry
    // cannot be read as an int. The search text must match the store's spacing exactly, since
    // replace throws when find comes back empty-handed.
    text.replace(text.find(coins), coins.size(), "\"int\": 2147483648");
    std::ofstream(saveFile(), std::ios::trunc) << text;

    const SaveManager& m = startRun();
    EXPECT_FALSE(m.IsLoaded);
    EXPECT_EQ(m.Coins, 0);
    EXPECT_EQ(m.ClearStageId, 12) << "the player keeps their level";
    EXPECT_EQ(m.LvArrowNum, 3);
    EXPECT_EQ(m.LvArrowIntvl, 2);
    // The copy holds the whole text as it was, including the entry that could not be read.
    EXPECT_EQ(readFile(folder / "dataz.bad"), text);
    EXPECT_EQ(readBack().openedState(), SaveStore::FileState::Loaded) << "rewritten whole";
}

// One stored value outside its range and the value it must load as. The key names the entry in the
// file, and the member pointer selects the manager field it ends up in.
struct RangeCase {
    const char* name;
    const char* key;
    int stored;
    int loaded;
    int SaveManager::*field;
};
// Lets GoogleTest show the case by name rather than as raw bytes.
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

// Adds a parameter to the existing fixture, so these cases share startRun, writeFile and the rest.
class SaveValuesOutOfRange : public SaveManagerTest, public testing::WithParamInterface<RangeCase> {};

// A hand-edited file must not start the game where its arithmetic overflows or
// upgrades cost less than nothing.
TEST_P(SaveValuesOutOfRange, AreClampedWithOneWarningAndRewritten) {
    const RangeCase& c = GetParam();
    writeFile(300, 3, 2, 12);
    // Overwrites one key in an otherwise good file, so exactly one warning is due.
    ASSERT_TRUE(SaveStore(folder, "dataz.json", readLog).set(c.key, c.stored));

    const SaveManager& m = startRun();
    EXPECT_EQ(m.*c.field, c.loaded);
    EXPECT_FALSE(m.IsLoaded);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(std::string("'") + c.key + "'"), std::string::npos) << warnings[0];
    EXPECT_EQ(readBack().get(c.key, 0), c.loaded);
}

// Arrow levels are held to 1 to 5, coins to 0 or more, and the last cleared stage to -1 up to
// StageIdMax. For example, a stored arrow level of -20 loads as 1. The next stage is the cleared
// one plus 1, which would overflow at the largest int; the case one below it shows that the limit
// is StageIdMax and not merely the point of overflow.
INSTANTIATE_TEST_SUITE_P(
    Values, SaveValuesOutOfRange,
    testing::Values(RangeCase{"LastLevelAtIntMax", "clearstage", std::numeric_limits<int>::max(),
                              game::GameParameter::StageIdMax, &SaveManager::ClearStageId},
                    RangeCase{"LastLevelBelowIntMax", "clearstage", std::numeric_limits<int>::max() - 1,
                              game::GameParameter::StageIdMax, &SaveManager::ClearStageId},
                    RangeCase{"LastLevelBelowNone", "clearstage", -5, -1, &SaveManager::ClearStageId},
                    RangeCase{"NegativeCoins", "coins", std::numeric_limits<int>::min(), 0,
                              &SaveManager::Coins},
                    RangeCase{"NegativeArrowLevel", "lvarrownum", -20, 1, &SaveManager::LvArrowNum},
                    RangeCase{"HugeArrowLevel", "lvarrownum", std::numeric_limits<int>::max(), 5,
                              &SaveManager::LvArrowNum},
                    RangeCase{"ZeroIntervalLevel", "lvarrowintvl", 0, 1, &SaveManager::LvArrowIntvl},
                    RangeCase{"HugeIntervalLevel", "lvarrowintvl", std::numeric_limits<int>::max(), 5,
                              &SaveManager::LvArrowIntvl}),
    [](const testing::TestParamInfo<RangeCase>& p) { return std::string(p.param.name); });

// Each star pays once: a better run pays only for the stars it adds, a worse
// one pays nothing and keeps the best; the stars outlive the run.
TEST_F(SaveManagerTest, RunnerStarsPayTheFirstTimeEachStarIsEarnedAndAreKeptBest) {
    SaveManager& first = startRun();
    first.AddCoins(100);
    // A new star pays 20 coins. Going from 1 star to 3 adds two and pays 40, so the 100 coins
    // owned at the start become 160.
    EXPECT_EQ(first.AwardStars(0, 1), 20);
    EXPECT_EQ(first.AwardStars(0, 1), 0) << "the same star again";
    EXPECT_EQ(first.AwardStars(0, 3), 40) << "two new stars";
    EXPECT_EQ(first.AwardStars(0, 2), 0) << "a worse run";
    EXPECT_EQ(first.AwardStars(2, 0), 0);
    EXPECT_EQ(first.AwardStars(-1, 3), 0) << "not a course";
    // Courses run from 0 to RunnerCourseNum - 1, so this index is the first one past the end.
    EXPECT_EQ(first.AwardStars(game::GameParameter::RunnerCourseNum, 3), 0) << "not a course";
    EXPECT_EQ(first.Coins, 160);

    // Nothing called SaveAllData, so finding the stars here shows that AwardStars writes them
    // itself.
    const SaveManager& second = startRun();
    EXPECT_TRUE(second.IsLoaded);
    EXPECT_EQ(second.Coins, 160);
    EXPECT_EQ(second.RunnerStars(0), 3);
    EXPECT_EQ(second.RunnerStars(1), 0);
    EXPECT_EQ(second.RunnerStars(2), 0);
    const SaveStore back = readBack();
    // Keys count from 1 while courses count from 0: course 0 is stored as runnerstars1.
    EXPECT_EQ(back.get("runnerstars1", -1), 3);
    EXPECT_FALSE(back.has("runnerstars2")) << "a course without a star writes no key";
    EXPECT_TRUE(warnings.empty());
}

// A file from before the runner courses had stars: every key keeps its value and
// the file is not rewritten; each course starts at 0 stars.
TEST_F(SaveManagerTest, AFileWithoutRunnerStarsLoadsUnchanged) {
    writeFile(/*coins=*/450, /*lvNum=*/3, /*lvIntvl=*/5, /*clear=*/11);
    const std::string before = readFile(saveFile());
    const SaveManager& m = startRun();
    EXPECT_TRUE(m.IsLoaded);
    for (int course = 0; course < game::GameParameter::RunnerCourseNum; ++course)
        EXPECT_EQ(m.RunnerStars(course), 0);
    EXPECT_EQ(readFile(saveFile()), before);
    EXPECT_TRUE(warnings.empty());
}

// Only 0 to 3 stars exist: anything else is damage, named by file and key, and
// reads as no stars (opening no course by mistake); the rest of the file stays.
TEST_F(SaveManagerTest, ABadStarCountIsAnErrorNamingFileAndKeyAndReadsAsZero) {
    // The values just above and just below the range, and one far outside it.
    for (const int bad : {4, -1, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(bad);
        writeFile(300, 3, 2, 12);
        SaveStore file(folder, "dataz.json", readLog);
        ASSERT_TRUE(file.set("runnerstars1", 2));
        // This is course 2. Course 0 has a valid count beside it, to show that one bad entry does
        // not affect its neighbour.
        ASSERT_TRUE(file.set("runnerstars3", bad));
        const SaveManager& m = startRun();
        EXPECT_EQ(m.RunnerStars(0), 2);
        EXPECT_EQ(m.RunnerStars(2), 0);
        EXPECT_EQ(m.Coins, 300);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("'runnerstars3'"), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(saveFile().string()), std::string::npos) << warnings[0];
        // The repaired value is written back, so the next run finds a valid count.
        EXPECT_EQ(readBack().get("runnerstars3", -1), 0);
    }
}

TEST_F(SaveManagerTest, FileWithoutTimeKeepsItsValuesAndIsRewrittenWhole) {
    {
        // Unlike the older file in KeysMissingFromAnOlderFileTakeTheirDefaults, this one has no
        // time, so it loads as incomplete although each value in it is good.
        SaveStore s(folder, "dataz.json", readLog);
        ASSERT_TRUE(s.set("ver", 0));
        ASSERT_TRUE(s.set("coins", 300));
        ASSERT_TRUE(s.set("clearstage", 4));
    }
    const DateTime before = DateTime::now();
    const SaveManager& m = startRun();

    EXPECT_TRUE(m.IsExist);
    EXPECT_FALSE(m.IsLoaded);
    EXPECT_EQ(m.Coins, 300);
    EXPECT_EQ(m.ClearStageId, 4);
    EXPECT_GE(m.SaveTime, before);
    const SaveStore file = readBack();
    EXPECT_GE(file.find<DateTime>("time").value(), before);
    EXPECT_EQ(file.get("coins", -1), 300);
    // The file never had this key; the rewrite fills it in with its default.
    EXPECT_EQ(file.get("lvarrowintvl", -1), 1);
}

TEST_F(SaveManagerTest, DeleteSaveDataRemovesFileAndManager) {
    SaveManager& m = startRun();
    m.DeleteSaveData();
    EXPECT_FALSE(std::filesystem::exists(saveFile()));
    // The file is gone at once, but the manager is only expected to be gone after the next frame.
    run->frame(1.0f / 60);
    EXPECT_EQ(SaveManager::Instance(), nullptr);
}

TEST_F(SaveManagerTest, DeleteSaveDataWithoutAFileKeepsTheManager) {
    SaveManager& m = startRun();
    // The file is removed without the manager's knowledge. With nothing to delete the manager
    // stays, and neither the call nor the next frame creates the file again.
    std::filesystem::remove(saveFile());
    m.DeleteSaveData();
    run->frame(1.0f / 60);
    EXPECT_EQ(SaveManager::Instance(), &m);
    EXPECT_FALSE(std::filesystem::exists(saveFile()));
}

TEST_F(SaveManagerTest, OperationsAndFieldsAreReachableByName) {
    SaveManager& m = startRun();
    const engine::TypeInfo* info = engine::TypeRegistry::instance().find("SaveManager");
    ASSERT_NE(info, nullptr);
    // Calls the method by name with a boxed argument. The coins on disk show that the real
    // AddCoins ran.
    info->method("AddCoins")->call(m, engine::MethodArg{250});
    EXPECT_EQ(readBack().get("coins", -1), 250);
    for (const char* field : {"Version", "SaveTime", "SelPlayer", "Coins", "LvArrowNum", "LvArrowIntvl",
                              "ClearStageId", "IsLoaded", "IsExist"}) {
        ASSERT_NE(info->field(field), nullptr) << field;
    }
    // Here `write` turns a field of the object into a stored value: a number for the coins, text
    // for the time.
    EXPECT_EQ(info->field("Coins")->write(m), 250);
    EXPECT_EQ(info->field("SaveTime")->write(m), m.SaveTime.toString());
    for (const char* method : {"SaveAllData", "SaveHeader", "DeleteSaveData"}) {
        EXPECT_NE(info->method(method), nullptr) << method;
    }
}

}  // namespace
