#include "engine/platform/SaveStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "SaveTestSupport.h"

namespace {

using engine::DateTime;
using engine::SaveStore;
using engine::SaveValue;
using savetest::CapturedLog;
using savetest::readText;
using savetest::TempFolder;
using savetest::writeText;

constexpr const char* kFile = "dataz.json";

class SaveStoreTest : public ::testing::Test {
  protected:
    SaveStore open() { return SaveStore(folder.path(), kFile, capture.log); }
    std::filesystem::path file() const { return folder.path() / kFile; }

    TempFolder folder;
    CapturedLog capture;
};

bool sameValue(const SaveValue& a, const SaveValue& b) {
    const float* fa = std::get_if<float>(&a);
    const float* fb = std::get_if<float>(&b);
    if (fa && fb && std::isnan(*fa)) return std::isnan(*fb);
    if (fa && fb) return std::signbit(*fa) == std::signbit(*fb) && *fa == *fb;
    return a == b;
}

std::optional<SaveValue> findAny(const SaveStore& s, const std::string& key, const SaveValue& like) {
    return std::visit(
        [&](const auto& v) -> std::optional<SaveValue> {
            using T = std::decay_t<decltype(v)>;
            if (auto found = s.find<T>(key)) return SaveValue(*found);
            return std::nullopt;
        },
        like);
}

TEST_F(SaveStoreTest, EveryTypeRoundTripsThroughTheFile) {
    const std::vector<std::pair<std::string, SaveValue>> cases = {
        {"int zero", 0},
        {"int min", std::numeric_limits<int>::min()},
        {"int max", std::numeric_limits<int>::max()},
        {"float third", 1.0f / 3.0f},
        {"float negative zero", -0.0f},
        {"float tiny", std::numeric_limits<float>::denorm_min()},
        {"float max", std::numeric_limits<float>::max()},
        {"float nan", std::numeric_limits<float>::quiet_NaN()},
        {"float inf", std::numeric_limits<float>::infinity()},
        {"float -inf", -std::numeric_limits<float>::infinity()},
        {"bool true", true},
        {"bool false", false},
        {"string empty", std::string()},
        {"string awkward", std::string("quote \" backslash \\ newline \n tab \t nul-free é ✓")},
        {"string literal", "plain"},
        {"date zero", DateTime{}},
        {"date leap day", DateTime{2024, 2, 29, 23, 59, 60, 999}},
        {"date now", DateTime::now()},
    };
    {
        SaveStore s = open();
        for (const auto& [key, value] : cases) ASSERT_TRUE(s.set(key, value)) << key;
    }
    SaveStore reopened = open();
    EXPECT_EQ(reopened.openedState(), SaveStore::FileState::Loaded);
    for (const auto& [key, value] : cases) {
        const std::optional<SaveValue> back = findAny(reopened, key, value);
        ASSERT_TRUE(back.has_value()) << key;
        EXPECT_TRUE(sameValue(*back, value)) << key;
    }
    EXPECT_TRUE(capture.lines.empty());
}

TEST_F(SaveStoreTest, FileIsReadableJsonWithTypedEntries) {
    SaveStore s = open();
    s.set("coins", 120);
    s.set("time", DateTime{2023, 7, 4, 9, 5, 3, 7});
    s.set("speed", 2.5f);
    const nlohmann::json root = nlohmann::json::parse(readText(file()));
    EXPECT_EQ(root["coins"], nlohmann::json({{"int", 120}}));
    EXPECT_EQ(root["time"], nlohmann::json({{"datetime", "2023-07-04T09:05:03.007"}}));
    EXPECT_EQ(root["speed"], nlohmann::json({{"float", 2.5}}));
    EXPECT_NE(readText(file()).find('\n'), std::string::npos) << "indented, one entry a line";
}

TEST_F(SaveStoreTest, EachSetRewritesTheFileAtOnce) {
    SaveStore writer = open();
    writer.set("a", 1);
    EXPECT_EQ(open().get("a", 0), 1);
    writer.set("a", 2);
    writer.set("b", true);
    SaveStore reader = open();
    EXPECT_EQ(reader.get("a", 0), 2);
    EXPECT_TRUE(reader.get("b", false));
    writer.remove("a");
    EXPECT_FALSE(open().has("a"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "dataz.json.tmp"));
}

TEST_F(SaveStoreTest, MissingKeyAndMissingFileReadDefaultsWithoutWriting) {
    SaveStore s = open();
    EXPECT_EQ(s.openedState(), SaveStore::FileState::Missing);
    EXPECT_EQ(s.get("coins", -7), -7);
    EXPECT_EQ(s.get<std::string>("name", "none"), "none");
    EXPECT_FALSE(s.find<DateTime>("time").has_value());
    EXPECT_FALSE(s.fileExists());
    EXPECT_TRUE(capture.lines.empty());
}

TEST_F(SaveStoreTest, ValueOfAnotherTypeReadsDefaultWithOneWarning) {
    SaveStore s = open();
    s.set("coins", std::string("lots"));
    EXPECT_EQ(s.get("coins", 5), 5);
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0].level, engine::LogLevel::Warning);
    EXPECT_NE(capture.lines[0].text.find(file().string()), std::string::npos);
    EXPECT_NE(capture.lines[0].text.find("'coins'"), std::string::npos);
}

TEST_F(SaveStoreTest, FolderIsCreatedOnFirstWrite) {
    const std::filesystem::path nested = folder.path() / "a" / "b";
    SaveStore s(nested, kFile, capture.log);
    ASSERT_TRUE(s.set("x", 1));
    EXPECT_TRUE(std::filesystem::exists(nested / kFile));
}

TEST_F(SaveStoreTest, DeleteFileRemovesFileAndValues) {
    SaveStore s = open();
    s.set("x", 1);
    EXPECT_TRUE(s.deleteFile());
    EXPECT_FALSE(s.fileExists());
    EXPECT_FALSE(s.has("x"));
    EXPECT_TRUE(s.deleteFile()) << "deleting what is not there is no error";
}

// ---- damaged files ----

struct DamageCase {
    const char* name;
    const char* content;
};

class DamagedSaveFile : public SaveStoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSaveFile, IsKeptAsideReportedOnceAndReadsEmpty) {
    const std::string content = GetParam().content;
    writeText(file(), content);

    SaveStore s = open();
    EXPECT_EQ(s.openedState(), SaveStore::FileState::Damaged);
    EXPECT_FALSE(s.has("coins"));
    EXPECT_EQ(s.get("coins", 3), 3);
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0].level, engine::LogLevel::Warning);
    EXPECT_NE(capture.lines[0].text.find(file().string()), std::string::npos) << capture.lines[0].text;

    const std::filesystem::path bad = folder.path() / "dataz.bad";
    ASSERT_TRUE(std::filesystem::exists(bad));
    EXPECT_EQ(readText(bad), content);
    EXPECT_FALSE(s.fileExists());

    ASSERT_TRUE(s.set("coins", 9));
    EXPECT_EQ(open().get("coins", 0), 9);
}

INSTANTIATE_TEST_SUITE_P(
    Contents, DamagedSaveFile,
    ::testing::Values(DamageCase{"Empty", ""}, DamageCase{"Garbage", "\x01\x02 not json"},
                      DamageCase{"Truncated", "{\n  \"coins\": {\n    \"int\": 1"},
                      DamageCase{"NotAnObject", "[1, 2, 3]"}, DamageCase{"UntypedValue", R"({"coins": 5})"},
                      DamageCase{"UnknownType", R"({"coins": {"long": 5}})"},
                      DamageCase{"TwoTypes", R"({"coins": {"int": 1, "float": 2}})"},
                      DamageCase{"IntOutOfRange", R"({"coins": {"int": 99999999999}})"},
                      DamageCase{"FractionalInt", R"({"coins": {"int": 1.5}})"},
                      DamageCase{"BadDate", R"({"time": {"datetime": "2023-02-29T00:00:00.000"}})"},
                      DamageCase{"BadFloatWord", R"({"f": {"float": "lots"}})"}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(SaveStoreTest, LaterDamageNeverOverwritesAnEarlierBadFile) {
    writeText(file(), "first");
    open();
    writeText(file(), "second");
    open();
    writeText(file(), "third");
    open();
    EXPECT_EQ(readText(folder.path() / "dataz.bad"), "first");
    EXPECT_EQ(readText(folder.path() / "dataz.1.bad"), "second");
    EXPECT_EQ(readText(folder.path() / "dataz.2.bad"), "third");
    EXPECT_EQ(capture.lines.size(), 3u);
}

// ---- dates ----

TEST(DateTimeText, ParsesOnlyRealDatesInTheStoredShape) {
    EXPECT_EQ(DateTime::parse("2024-02-29T12:00:00.000"), (DateTime{2024, 2, 29, 12, 0, 0, 0}));
    EXPECT_EQ(DateTime::parse(DateTime{}.toString()), DateTime{});
    for (const char* bad : {"2023-02-29T12:00:00.000", "1900-02-29T00:00:00.000", "2024-13-01T00:00:00.000",
                            "2024-04-31T00:00:00.000", "2024-01-01T24:00:00.000", "0000-01-01T00:00:00.000",
                            "2024-01-01 00:00:00.000", "2024-01-01T00:00:00", "2024-01-01T00:00:00.0000",
                            "2024-1-01T00:00:00.000", "+024-01-01T00:00:00.000"}) {
        EXPECT_FALSE(DateTime::parse(bad).has_value()) << bad;
    }
}

TEST(DateTimeText, NowIsAPlausibleLocalTime) {
    const DateTime now = DateTime::now();
    EXPECT_GE(now.year, 2020);
    EXPECT_TRUE(DateTime::parse(now.toString()).has_value());
}

}  // namespace
