// Several copies of the game started on one data folder: every file anyone
// reads is whole, progress never goes backwards, and no damaged file set aside
// is ever replaced.
//
// The suite runs a few seconds of it; QUIVER_SAVE_SOAK_SECONDS=60 (make
// save-soak) runs it for as long as asked.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "SaveTestSupport.h"
#include "engine/platform/SaveStore.h"

namespace {

using engine::SaveStore;
using savetest::CapturedLog;
using savetest::TempFolder;
using savetest::writeText;
using testsupport::readFile;

using savetest::kFile;
constexpr int kInstances = 8;
constexpr int kSavesPerRun = 20;

/// How a child run ended.
enum RunEnd : int { Wrote = 0, ReadOnly = 3, SawDamage = 4, SaveFailed = 5 };

/// Large enough that a save takes a while, and tied to the count so a mix of two saves shows.
std::string sharedPayload(int n) { return savetest::payloadFor(n, 16 * 1024); }

/// One run of the game: reads the count, saves it up `kSavesPerRun` times, ends.
[[noreturn]] void oneRun(const std::filesystem::path& folder) {
    CapturedLog capture;
    SaveStore store(folder, kFile, capture.log);
    if (store.openedState() == SaveStore::FileState::Damaged) ::_exit(SawDamage);
    int n = store.get("n", 0);
    for (int i = 0; i < kSavesPerRun; ++i) {
        ++n;
        if (!store.setAll({{"n", n}, {"payload", sharedPayload(n)}})) {
            // Only a run that never owned the folder may fail to save, and only from its first save.
            ::_exit(i == 0 && capture.lines.size() == 1 ? ReadOnly : SaveFailed);
        }
    }
    ::_exit(capture.lines.empty() ? Wrote : SaveFailed);
}

pid_t startRun(const std::filesystem::path& folder) {
    const pid_t child = ::fork();
    if (child == 0) oneRun(folder);
    return child;
}

int secondsToRun() {
    const char* asked = std::getenv("QUIVER_SAVE_SOAK_SECONDS");
    return asked ? std::max(1, std::atoi(asked)) : 3;
}

/// Reads the file as another program would; fails the test on a partial or mixed file.
void checkWhole(const std::filesystem::path& file, int& lastSeen) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return;  // before the first save
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    ASSERT_TRUE(root.is_object()) << "a reader saw a partial file: \"" << text.substr(0, 80) << "\"";
    const int n = root["n"]["int"].get<int>();
    ASSERT_EQ(root["payload"]["string"].get<std::string>(), sharedPayload(n)) << "a mix of two saves";
    ASSERT_GE(n, lastSeen) << "progress went backwards";
    lastSeen = n;
}

TEST(SaveStoreSharedFolder, ManyRunsAtOnceNeverTearOrLoseProgress) {
    TempFolder folder;
    const std::filesystem::path file = folder.path() / kFile;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(secondsToRun());
    std::vector<pid_t> running;
    int lastSeen = 0, writers = 0, readOnly = 0, reads = 0;
    while (std::chrono::steady_clock::now() < end || !running.empty()) {
        while (std::chrono::steady_clock::now() < end && running.size() < kInstances)
            running.push_back(startRun(folder.path()));
        ASSERT_NO_FATAL_FAILURE(checkWhole(file, lastSeen));
        ++reads;
        for (auto it = running.begin(); it != running.end();) {
            int status = 0;
            if (::waitpid(*it, &status, WNOHANG) != *it) {
                ++it;
                continue;
            }
            ASSERT_TRUE(WIFEXITED(status)) << "a run crashed";
            const int code = WEXITSTATUS(status);
            ASSERT_TRUE(code == Wrote || code == ReadOnly) << "a run ended with " << code;
            (code == Wrote ? writers : readOnly) += 1;
            it = running.erase(it);
        }
    }
    ASSERT_NO_FATAL_FAILURE(checkWhole(file, lastSeen));
    // Every run that owned the folder went on from where the one before stopped.
    EXPECT_EQ(lastSeen, writers * kSavesPerRun) << readOnly << " runs only read";
    EXPECT_GT(writers, kInstances);
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        EXPECT_EQ(entry.path().filename(), kFile) << "left behind: " << entry.path();
    }
    std::printf("%d runs wrote, %d only read, %d reads all whole\n", writers, readOnly, reads);
}

TEST(SaveStoreSharedFolder, ADamagedFileIsSetAsideOnceWhenManyRunsFindItAtOnce) {
    TempFolder folder;
    writeText(folder.path() / kFile, "{ not json");
    writeText(folder.path() / "dataz.bad", "an earlier one");
    std::vector<pid_t> running;
    for (int i = 0; i < kInstances; ++i) running.push_back(startRun(folder.path()));
    int damageSeen = 0;
    for (const pid_t child : running) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        damageSeen += WEXITSTATUS(status) == SawDamage;
    }
    EXPECT_EQ(damageSeen, 1) << "only the first run finds the damage; the others find its new save";
    EXPECT_EQ(readFile(folder.path() / "dataz.bad"), "an earlier one");
    EXPECT_EQ(readFile(folder.path() / "dataz.1.bad"), "{ not json");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "dataz.2.bad"));
}

TEST(SaveStoreSharedFolder, ASecondRunWaitsForTheFirstThenOnlyReads) {
    TempFolder folder;
    writeText(folder.path() / kFile, R"({"n": {"int": 7}})");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        engine::Log log;
        SaveStore store(folder.path(), kFile, log);
        const char byte = 1;
        [[maybe_unused]] const ssize_t sent = ::write(ready[1], &byte, 1);
        ::pause();  // holds the folder until killed
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);

    CapturedLog capture;
    SaveStore second(folder.path(), kFile, capture.log);
    EXPECT_EQ(second.get("n", 0), 7) << "it still reads the save";
    EXPECT_FALSE(second.set("n", 1));
    EXPECT_FALSE(second.deleteFile());
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);

    ASSERT_GE(capture.lines.size(), 1u);
    EXPECT_NE(capture.lines[0].text.find("another running copy of the game"), std::string::npos)
        << capture.lines[0].text;
    EXPECT_EQ(readFile(folder.path() / kFile), R"({"n": {"int": 7}})");
}

}  // namespace
