// A writer killed at random moments must leave a file that loads as one whole
// state: the one before the interrupted write or the one after it.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "SaveTestSupport.h"
#include "engine/platform/SaveStore.h"

namespace {

using engine::SaveStore;
using savetest::CapturedLog;
using savetest::TempFolder;

constexpr const char* kFile = "dataz.json";
constexpr int kKills = 50;

/// Large enough that a kill often lands while the file is being written.
std::string payloadFor(int n) {
    std::string text(48 * 1024, 'a' + n % 26);
    text += std::to_string(n);
    return text;
}

/// Runs in the child: writes "n" and then its payload, over and over, and
/// signals `ready` after its first complete pair. Never returns.
[[noreturn]] void writeForever(const std::filesystem::path& folder, int ready) {
    engine::Log log;
    SaveStore store(folder, kFile, log);
    for (int n = store.get("n", 0) + 1;; ++n) {
        store.set("n", n);
        store.set("payload", payloadFor(n));
        store.set("half", static_cast<float>(n) / 2);
        if (ready >= 0) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t sent = ::write(ready, &byte, 1);
            ::close(ready);
            ready = -1;
        }
    }
}

TEST(SaveStoreCrash, KilledWriterAlwaysLeavesAWholeOldOrNewFile) {
    TempFolder folder;
    std::mt19937 rng(20240501);
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    int lastN = 0;
    for (int round = 0; round < kKills; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            writeForever(folder.path(), pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        char byte = 0;
        ASSERT_EQ(::read(pipeEnds[0], &byte, 1), 1) << "the writer died before its first write";
        ::close(pipeEnds[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        CapturedLog capture;
        const SaveStore store(folder.path(), kFile, capture.log);
        ASSERT_EQ(store.openedState(), SaveStore::FileState::Loaded) << "round " << round;
        ASSERT_TRUE(capture.lines.empty()) << capture.lines.front().text;
        const int n = store.get("n", -1);
        ASSERT_GT(n, lastN) << "round " << round << ": every writer completes at least one pair";
        // The kill may fall between the writes of one round: "n" already new,
        // the keys after it still from the round before.
        const std::string payload = store.get<std::string>("payload", "");
        const float half = store.get("half", -1.0f);
        const auto holds = [&](int payloadN, int halfN) {
            return payload == payloadFor(payloadN) && half == static_cast<float>(halfN) / 2;
        };
        ASSERT_TRUE(holds(n, n) || holds(n - 1, n - 1) || holds(n, n - 1))
            << "round " << round << ", n " << n;
        lastN = n;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "dataz.bad"));
}

}  // namespace
