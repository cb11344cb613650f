/*
 * Checks how level reports travel from AnalyticsService to its sink, and what the file sink leaves
 * on disk. The first tests drive a file sink directly and read back its JSON lines or its log. The
 * fixture's tests go through an Engine whose data folder is temporary, once with a memory sink put
 * in place and once with the default one.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SaveTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/platform/AnalyticsFileSink.h"
#include "engine/platform/AnalyticsMemorySink.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/SaveStore.h"

namespace {

using engine::AnalyticsReport;
using Kind = engine::AnalyticsReport::Kind;
using savetest::CapturedLog;
using savetest::TempFolder;
using testsupport::readJsonLines;

TEST(AnalyticsFileSink, AppendsOneJsonObjectPerReport) {
    TempFolder folder;
    CapturedLog capture;
    // The folder "new" does not exist yet, so the sink has to create it.
    const std::filesystem::path file = folder.path() / "new" / "analytics.jsonl";
    {
        engine::AnalyticsFileSink sink(file, capture.log);
        sink.levelStart("3");
        sink.levelFinish(true, 100.0, "3");
    }
    // The first sink is gone by now, so this one opens an existing file: three lines at the end
    // prove that it appends and does not truncate.
    engine::AnalyticsFileSink later(file, capture.log);
    later.levelFinish(false, 0, "-1");

    const std::vector<nlohmann::json> lines = readJsonLines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "levelStart");
    EXPECT_EQ(lines[0]["level"], "3");
    EXPECT_EQ(lines[1]["event"], "levelFinish");
    EXPECT_EQ(lines[1]["completed"], true);
    EXPECT_EQ(lines[1]["score"], 100.0);
    EXPECT_EQ(lines[1]["level"], "3");
    EXPECT_EQ(lines[2]["completed"], false);
    EXPECT_EQ(lines[2]["level"], "-1");
    for (const auto& line : lines) {
        EXPECT_TRUE(engine::DateTime::parse(line["time"].get<std::string>()).has_value()) << line;
    }
    EXPECT_TRUE(capture.lines.empty());
}

TEST(AnalyticsFileSink, UnwritableFileIsAWarningNotAFailure) {
    TempFolder folder;
    CapturedLog capture;
    // A folder where the file should be: opening it for writing fails.
    std::filesystem::create_directory(folder.path() / "analytics.jsonl");
    engine::AnalyticsFileSink sink(folder.path() / "analytics.jsonl", capture.log);
    sink.levelStart("0");
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0].level, engine::LogLevel::Warning);
    EXPECT_NE(capture.lines[0].text.find("analytics.jsonl"), std::string::npos);
}

// The folder is a fixture member, so it outlives the Engine each test creates on its stack.
class AnalyticsServiceTest : public ::testing::Test {
  protected:
    engine::EngineConfig config() const {
        engine::EngineConfig c;
        c.dataDir = folder.path().string();
        return c;
    }
    TempFolder folder;
};

TEST_F(AnalyticsServiceTest, ForwardsReportsInOrderToAnInstalledSink) {
    engine::Engine engine(config());
    auto owned = std::make_unique<engine::AnalyticsMemorySink>();
    // Taken before the move below: moving the unique_ptr hands over ownership but leaves the sink
    // at the same address, so the reference stays good while the service keeps it.
    const engine::AnalyticsMemorySink& memory = *owned;
    auto& analytics = engine.service<engine::AnalyticsService>();
    analytics.setSink(std::move(owned));

    analytics.levelStart("7");
    analytics.levelFinish(false, 0, "7");
    analytics.levelStart("8");
    analytics.levelFinish(true, 100.0, "8");

    const std::vector<AnalyticsReport> expected = {
        {Kind::LevelStart, "7"},
        {Kind::LevelFinish, "7", false, 0},
        {Kind::LevelStart, "8"},
        {Kind::LevelFinish, "8", true, 100.0},
    };
    EXPECT_EQ(memory.reports(), expected);
    // An installed sink replaces the default one, so no report reaches the file as well.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "analytics.jsonl"));
}

TEST_F(AnalyticsServiceTest, DefaultSinkWritesToTheDataFolderOnlyOnceReported) {
    engine::Engine engine(config());
    auto& analytics = engine.service<engine::AnalyticsService>();
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "analytics.jsonl"));
    analytics.levelStart("0");
    // Read while the engine is still running, so a report must be on disk when levelStart returns,
    // not only after shutdown.
    const std::vector<nlohmann::json> lines = readJsonLines(folder.path() / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["level"], "0");
}

}  // namespace
