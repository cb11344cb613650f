/*
 * Checks a key-value store that keeps typed values in one JSON file, mostly by writing through one
 * store object and reading back through another built on the same folder. The fixture owns that
 * folder and a log that keeps its lines, so a test can compare results, files on disk and reports.
 * The later groups put broken content, folders or links in place before opening a store, because
 * opening is when the file is loaded, judged and, if damaged, moved aside. The date tests at the
 * end cover the text form that date entries hold.
 */
#include "engine/platform/SaveStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <ostream>

#include "SaveTestSupport.h"

namespace {

using engine::DateTime;
using engine::SaveStore;
using engine::SaveValue;
using savetest::CapturedLog;
using savetest::TempFolder;
using savetest::writeText;
using testsupport::readFile;

using savetest::kFile;

// The stores are locals of the test bodies, so they are destroyed before the folder and the log,
// which live as long as the fixture.
class SaveStoreTest : public ::testing::Test {
  protected:
    // Each call builds a new store on the same path, so its values come from the file and not from
    // the memory of a store opened earlier in the test.
    SaveStore open() { return SaveStore(folder.path(), kFile, capture.log); }
    std::filesystem::path file() const { return folder.path() / kFile; }

    TempFolder folder;
    CapturedLog capture;
};

// Plain == is wrong for floats here in two ways: NaN differs from itself, and -0.0f equals 0.0f.
// So two NaNs count as the same, and zeros must also agree in sign. If only b is NaN, the last
// float comparison is false, as it should be. Values of different types fall through to ==.
bool sameValue(const SaveValue& a, const SaveValue& b) {
    const float* fa = std::get_if<float>(&a);
    const float* fb = std::get_if<float>(&b);
    if (fa && fb && std::isnan(*fa)) return std::isnan(*fb);
    if (fa && fb) return std::signbit(*fa) == std::signbit(*fb) && *fa == *fb;
    return a == b;
}

// The type is known only at run time, so the alternative held by `like` picks which find<T> to
// call. Its value is ignored. An empty result means that find<T> gave nothing for this key and
// type.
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
    // The values sit at the edges of their types. JSON has no number for NaN or infinity, so those
    // need another form in the file, and the smallest denormal is lost if too few digits are
    // written. The awkward string needs escapes and UTF-8, and the leap day carries second 60,
    // which the date parser has to accept.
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
        // The block ends this store before the file is opened again.
        SaveStore s = open();
        for (const auto& [key, value] : cases) ASSERT_TRUE(s.set(key, value)) << key;
    }
    SaveStore reopened = open();
    EXPECT_EQ(reopened.openedState(), SaveStore::FileState::Loaded);
    for (const auto& [key, value] : cases) {
        const std::optional<SaveValue> back = findAny(reopened, key, value);
        // ASSERT, not EXPECT, because the next line dereferences the optional.
        ASSERT_TRUE(back.has_value()) << key;
        EXPECT_TRUE(sameValue(*back, value)) << key;
    }
    EXPECT_TRUE(capture.lines.empty());
}

TEST_F(SaveStoreTest, FileIsReadableJsonWithTypedEntries) {
    // Fixes the stored shape: each key holds an object with one member, whose name is the type and
    // whose value is the data, such as "coins": {"int": 120}. Changing these names would make
    // existing saves unreadable.
    SaveStore s = open();
    ASSERT_TRUE(s.set("coins", 120));
    ASSERT_TRUE(s.set("time", DateTime{2023, 7, 4, 9, 5, 3, 7}));
    ASSERT_TRUE(s.set("speed", 2.5f));
    const nlohmann::json root = nlohmann::json::parse(readFile(file()));
    // The nested braces make the JSON library build an object with one member, because the inner
    // list is a pair that starts with a string.
    EXPECT_EQ(root["coins"], nlohmann::json({{"int", 120}}));
    EXPECT_EQ(root["time"], nlohmann::json({{"datetime", "2023-07-04T09:05:03.007"}}));
    // 2.5 is exact in binary, so the float and the parsed double compare equal without a
    // tolerance.
    EXPECT_EQ(root["speed"], nlohmann::json({{"float", 2.5}}));
    EXPECT_NE(readFile(file()).find('\n'), std::string::npos) << "indented, one entry a line";
}

TEST_F(SaveStoreTest, EachSetRewritesTheFileAtOnce) {
    // The writer stays open throughout, so a change seen by another store must have reached the
    // file during the call itself and not in the writer's destructor.
    SaveStore writer = open();
    ASSERT_TRUE(writer.set("a", 1));
    EXPECT_EQ(open().get("a", 0), 1);
    ASSERT_TRUE(writer.set("a", 2));
    ASSERT_TRUE(writer.set("b", true));
    SaveStore reader = open();
    EXPECT_EQ(reader.get("a", 0), 2);
    EXPECT_TRUE(reader.get("b", false));
    ASSERT_TRUE(writer.remove("a"));
    EXPECT_FALSE(open().has("a"));
    // Looks at the whole folder instead of one name, since temporary files can carry different
    // names before the .tmp ending.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_NE(entry.path().extension(), ".tmp") << "a temporary file stayed behind: " << entry.path();
}

TEST_F(SaveStoreTest, MissingKeyAndMissingFileReadDefaultsWithoutWriting) {
    SaveStore s = open();
    EXPECT_EQ(s.openedState(), SaveStore::FileState::Missing);
    EXPECT_EQ(s.get("coins", -7), -7);
    // The type is spelled out because a bare literal would deduce a character pointer instead of a
    // string.
    EXPECT_EQ(s.get<std::string>("name", "none"), "none");
    EXPECT_FALSE(s.find<DateTime>("time").has_value());
    // Neither opening nor reading a default may create the file.
    EXPECT_FALSE(s.fileExists());
    EXPECT_TRUE(capture.lines.empty());
}

TEST_F(SaveStoreTest, ValueOfAnotherTypeReadsDefaultWithOneWarning) {
    SaveStore s = open();
    // The key exists but holds a string, so the int read falls back to 5. Unlike a missing key,
    // this is reported, and the warning has to name both the file and the key.
    ASSERT_TRUE(s.set("coins", std::string("lots")));
    EXPECT_EQ(s.get("coins", 5), 5);
    // Stops the test here if nothing was logged, since the next lines index the first entry.
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0].level, engine::LogLevel::Warning);
    EXPECT_NE(capture.lines[0].text.find(file().string()), std::string::npos);
    EXPECT_NE(capture.lines[0].text.find("'coins'"), std::string::npos);
}

TEST_F(SaveStoreTest, FolderIsCreatedOnFirstWrite) {
    // Two missing levels, so creating just the last folder would not be enough.
    const std::filesystem::path nested = folder.path() / "a" / "b";
    SaveStore s(nested, kFile, capture.log);
    ASSERT_TRUE(s.set("x", 1));
    EXPECT_TRUE(std::filesystem::exists(nested / kFile));
}

TEST_F(SaveStoreTest, DeleteFileRemovesFileAndValues) {
    SaveStore s = open();
    ASSERT_TRUE(s.set("x", 1));
    // Deleting also empties the values held in memory, otherwise has("x") would still be true and
    // the next set would bring x back.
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
// GoogleTest finds this by argument lookup when it prints a parameter. Without it the struct would
// be shown as raw bytes, which here are pointers.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds the parameter to a fixture that already derives from Test. TestWithParam
// would bring in a second Test base.
class DamagedSaveFile : public SaveStoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSaveFile, IsKeptAsideReportedOnceAndReadsEmpty) {
    const std::string content = GetParam().content;
    writeText(file(), content);

    // The whole file is unusable here, so it is moved and not copied: the old bytes turn up under
    // dataz.bad, nothing is left at the save path, and the store starts empty.
    SaveStore s = open();
    EXPECT_EQ(s.openedState(), SaveStore::FileState::Damaged);
    EXPECT_FALSE(s.has("coins"));
    // Read before the log is counted, so a default for a lost value must not add a second warning.
    EXPECT_EQ(s.get("coins", 3), 3);
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0].level, engine::LogLevel::Warning);
    EXPECT_NE(capture.lines[0].text.find(file().string()), std::string::npos) << capture.lines[0].text;

    const std::filesystem::path bad = folder.path() / "dataz.bad";
    ASSERT_TRUE(std::filesystem::exists(bad));
    EXPECT_EQ(readFile(bad), content);
    EXPECT_FALSE(s.fileExists());

    // A damaged start must not block saving: the next write creates a fresh file that loads
    // normally.
    ASSERT_TRUE(s.set("coins", 9));
    EXPECT_EQ(open().get("coins", 0), 9);
}

// An empty file counts as damaged, not as missing. Truncated is a correct beginning without its
// closing braces, and NotAnObject is valid JSON whose root cannot hold keys. The lambda supplies
// the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Contents, DamagedSaveFile,
                         ::testing::Values(DamageCase{"Empty", ""},
                                           DamageCase{"Garbage", "\x01\x02 not json"},
                                           DamageCase{"Truncated", "{\n  \"coins\": {\n    \"int\": 1"},
                                           DamageCase{"NotAnObject", "[1, 2, 3]"}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// One entry the store cannot read must not cost the player everything else.
class DamagedSaveEntry : public SaveStoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSaveEntry, TakesItsDefaultWhileTheOtherValuesStayAndACopyIsKept) {
    // The case text is spliced in as the value of coins, so "5" gives {"coins": 5, "level": ...}.
    // The file as a whole stays valid JSON and just that entry is bad.
    const std::string content =
        std::string(R"({"coins": )") + GetParam().content + R"(, "level": {"int": 4}, "on": {"bool": true}})";
    writeText(file(), content);

    SaveStore s = open();
    EXPECT_EQ(s.openedState(), SaveStore::FileState::Damaged);
    EXPECT_EQ(s.get("coins", 3), 3);
    EXPECT_EQ(s.get("level", 0), 4);
    EXPECT_TRUE(s.get("on", false));
    // Two lines are expected, in this order: one for the dropped entry, one for the copy that was
    // kept. The reads above add none.
    ASSERT_EQ(capture.lines.size(), 2u);
    EXPECT_NE(capture.lines[0].text.find("'coins'"), std::string::npos) << capture.lines[0].text;
    EXPECT_NE(capture.lines[1].text.find("dataz.bad"), std::string::npos) << capture.lines[1].text;
    EXPECT_EQ(readFile(folder.path() / "dataz.bad"), content) << "the file as it was is kept";

    // Rewritten without the bad entry: the next run reads it clean and keeps no second copy.
    capture.lines.clear();
    // No set was called in between, so the clean file found here was written while the first store
    // was opening.
    SaveStore next = open();
    EXPECT_EQ(next.openedState(), SaveStore::FileState::Loaded);
    EXPECT_EQ(next.get("level", 0), 4);
    EXPECT_FALSE(next.has("coins"));
    EXPECT_TRUE(capture.lines.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "dataz.1.bad"));
}

// 2147483648 is one above the largest 32-bit int and must be refused, not wrapped to a negative
// number. Likewise 1.5 must not be cut to 1. An entry with two types is ambiguous, and 2023 has no
// 29 February.
INSTANTIATE_TEST_SUITE_P(
    Entries, DamagedSaveEntry,
    ::testing::Values(DamageCase{"UntypedValue", "5"}, DamageCase{"UnknownType", R"({"long": 5})"},
                      DamageCase{"ForeignList", R"({"list": [1]})"},
                      DamageCase{"TwoTypes", R"({"int": 1, "float": 2})"},
                      DamageCase{"IntJustAboveMax", R"({"int": 2147483648})"},
                      DamageCase{"IntOutOfRange", R"({"int": 99999999999})"},
                      DamageCase{"FractionalInt", R"({"int": 1.5})"},
                      DamageCase{"BadDate", R"({"datetime": "2023-02-29T00:00:00.000"})"},
                      DamageCase{"BadFloatWord", R"({"float": "lots"})"}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(SaveStoreTest, FolderAtTheSavePathIsNamedAsSuchAndMovedAside) {
    // A folder cannot be read as a save, but it can be renamed like a file, so it takes the same
    // route to dataz.bad and frees the path for the next write.
    std::filesystem::create_directory(file());
    SaveStore s = open();
    EXPECT_EQ(s.openedState(), SaveStore::FileState::Damaged);
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_NE(capture.lines[0].text.find("it is a folder"), std::string::npos) << capture.lines[0].text;
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "dataz.bad"));
    ASSERT_TRUE(s.set("coins", 2));
    EXPECT_EQ(open().get("coins", 0), 2);
}

// Moving a damaged file aside is made durable by syncing its folder; when that fails the one warning
// says so. Run in a child whose descriptors are all taken but one, which the folder's lock needs: the
// rename needs none, the folder's sync finds none left.
TEST_F(SaveStoreTest, AMoveAsideThatCannotBeMadeDurableSaysSoInItsOneWarning) {
    std::filesystem::create_directory(file());
    // Runs inside EXPECT_EXIT's child process, so the lowered limit and the used-up descriptors do
    // not reach the other tests. Exit codes 2 and 3 mean that the setup failed, 1 that the store
    // misbehaved.
    const auto openWithOneDescriptorLeft = [this] {
        // A low limit keeps the loop below short.
        const rlimit limit{64, 64};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) std::_Exit(2);
        int last = -1;
        // Opens until the call fails, remembering the newest descriptor. The leading :: is needed
        // because plain open would name the fixture's member.
        for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) last = fd;
        if (last < 0) std::_Exit(3);
        ::close(last);
        const SaveStore s = open();
        // The captured lines exist just in the child's memory, so they go to stderr, where
        // EXPECT_EXIT matches its pattern.
        for (const auto& line : capture.lines) std::fprintf(stderr, "%s\n", line.text.c_str());
        const bool oneWarning =
            capture.lines.size() == 1 && capture.lines[0].level == engine::LogLevel::Warning;
        // _Exit runs no destructors, so the child does not tear down the fixture it shares with
        // the parent.
        std::_Exit(oneWarning && std::filesystem::is_directory(folder.path() / "dataz.bad") ? 0 : 1);
    };
    EXPECT_EXIT(openWithOneDescriptorLeft(), ::testing::ExitedWithCode(0),
                "is damaged \\(it is a folder.*folder could not be synced");
}

// The player may keep the save elsewhere (a synced folder) through a link.
TEST_F(SaveStoreTest, SaveThroughALinkReplacesTheFileItPointsToAndKeepsTheLink) {
    const std::filesystem::path elsewhere = folder.path() / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    writeText(elsewhere / "real.json", R"({"coins": {"int": 1}})");
    // The target is relative, so it is resolved from the folder that holds the link, not from the
    // working directory.
    std::filesystem::create_symlink("elsewhere/real.json", file());

    SaveStore s = open();
    EXPECT_EQ(s.get("coins", 0), 1);
    ASSERT_TRUE(s.set("coins", 2));
    // Renaming a new file onto the link itself would replace the link and leave real.json stale.
    // The store therefore has to work out the target first.
    EXPECT_TRUE(std::filesystem::is_symlink(file()));
    EXPECT_EQ(nlohmann::json::parse(readFile(elsewhere / "real.json"))["coins"]["int"], 2);
    EXPECT_EQ(open().get("coins", 0), 2);
    EXPECT_TRUE(capture.lines.empty());
}

// Names that earlier builds wrote through, or that a killed run left, are never opened.
TEST_F(SaveStoreTest, LinksAndFoldersPlantedAtTemporaryNamesAreNeverFollowed) {
    const std::filesystem::path victim = folder.path() / "victim.txt";
    writeText(victim, "untouched");
    writeText(file(), R"({"coins": {"int": 1}})");
    // If the store opened either of these names for writing, the text would land in victim.txt.
    // The folder below blocks its name in another way, as it cannot be opened as a file.
    std::filesystem::create_symlink(victim, folder.path() / "dataz.json.tmp");
    std::filesystem::create_symlink(victim, folder.path() / "dataz.json.77.0.tmp");
    std::filesystem::create_directory(folder.path() / "dataz.json.78.0.tmp");

    SaveStore s = open();
    ASSERT_TRUE(s.set("coins", 2));
    ASSERT_TRUE(s.set("coins", 3));
    EXPECT_EQ(readFile(victim), "untouched");
    EXPECT_EQ(open().get("coins", 0), 3);
    // symlink_status looks at the link itself, so the answer does not depend on whether its target
    // exists.
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::symlink_status(folder.path() / "dataz.json.77.0.tmp")))
        << "what a killed run left is cleared";
    EXPECT_TRUE(capture.lines.empty());
}

TEST_F(SaveStoreTest, EverySaveThatCannotBeWrittenIsOneErrorLine) {
    // A link into a "folder" that is a file: nothing can be created there.
    writeText(folder.path() / "blocker", "a file");
    std::filesystem::create_symlink("blocker/real.json", file());
    SaveStore s = open();
    // The second failure must be reported like the first: two calls, two error lines. Opening adds
    // none, or the count would be off.
    EXPECT_FALSE(s.set("coins", 1));
    EXPECT_FALSE(s.set("coins", 2));
    ASSERT_EQ(capture.lines.size(), 2u);
    for (const auto& line : capture.lines) {
        EXPECT_EQ(line.level, engine::LogLevel::Error);
        EXPECT_NE(line.text.find("was not written"), std::string::npos) << line.text;
    }
}

TEST_F(SaveStoreTest, StoresOfOneRunOnOneFolderShareItsLock) {
    SaveStore first = open();
    ASSERT_TRUE(first.set("a", 1));
    // The first store is still open here, so a lock that excluded other stores of the same process
    // would make this open or the writes after it fail.
    SaveStore second = open();
    EXPECT_TRUE(second.set("b", 2));
    EXPECT_TRUE(first.set("a", 3));
    EXPECT_TRUE(capture.lines.empty());
}

TEST_F(SaveStoreTest, LaterDamageNeverOverwritesAnEarlierBadFile) {
    writeText(file(), "first");
    // The temporary store is dropped at once, since opening alone moves the bad file. The names
    // run dataz.bad, dataz.1.bad, dataz.2.bad, with one warning for each.
    open();
    writeText(file(), "second");
    open();
    writeText(file(), "third");
    open();
    EXPECT_EQ(readFile(folder.path() / "dataz.bad"), "first");
    EXPECT_EQ(readFile(folder.path() / "dataz.1.bad"), "second");
    EXPECT_EQ(readFile(folder.path() / "dataz.2.bad"), "third");
    EXPECT_EQ(capture.lines.size(), 3u);
}

// ---- dates ----

TEST(DateTimeText, ParsesOnlyRealDatesInTheStoredShape) {
    EXPECT_EQ(DateTime::parse("2024-02-29T12:00:00.000"), (DateTime{2024, 2, 29, 12, 0, 0, 0}));
    // A default DateTime must print as a real date, which rules out year 0000, refused below.
    EXPECT_EQ(DateTime::parse(DateTime{}.toString()), DateTime{});
    // Each text breaks one rule. 1900 is divisible by 100 but not by 400, so it is no leap year.
    // The others have a field out of range, a wrong separator, or missing or extra digits, and
    // "+024" is a year that a lenient number parser would take as 24.
    for (const char* bad : {"2023-02-29T12:00:00.000", "1900-02-29T00:00:00.000", "2024-13-01T00:00:00.000",
                            "2024-04-31T00:00:00.000", "2024-01-01T24:00:00.000", "0000-01-01T00:00:00.000",
                            "2024-01-01 00:00:00.000", "2024-01-01T00:00:00", "2024-01-01T00:00:00.0000",
                            "2024-1-01T00:00:00.000", "+024-01-01T00:00:00.000"}) {
        EXPECT_FALSE(DateTime::parse(bad).has_value()) << bad;
    }
}

TEST(DateTimeText, NowIsAPlausibleLocalTime) {
    const DateTime now = DateTime::now();
    // A lower bound is enough to tell a real clock reading from an unset one.
    EXPECT_GE(now.year, 2020);
    EXPECT_TRUE(DateTime::parse(now.toString()).has_value());
}

}  // namespace
