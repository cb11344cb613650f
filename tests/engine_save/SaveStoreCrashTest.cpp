// A writer killed at random moments must leave a file that loads as one whole
// state: the one before the interrupted write or the one after it.

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <tuple>

#include "SaveTestSupport.h"
#include "engine/platform/SaveStore.h"
#include "tests/support/KilledChild.h"

namespace {

using engine::SaveStore;
using savetest::CapturedLog;
using savetest::TempFolder;

using savetest::kFile;
constexpr int kKills = 50;

/// Large enough that a kill often lands while the file is being written.
std::string killPayload(int n) { return savetest::payloadFor(n, 48 * 1024); }

/// Runs in the child: writes "n" and then its payload, over and over, and
/// signals `ready` after its first complete pair. Never returns.
[[noreturn]] void writeForever(const std::filesystem::path& folder, int ready) {
    engine::Log log;
    SaveStore store(folder, kFile, log);
    for (int n = store.get("n", 0) + 1;; ++n) {
        // The parent judges what reached the file; a write this process could not make shows there.
        std::ignore = store.set("n", n);
        std::ignore = store.set("payload", killPayload(n));
        std::ignore = store.set("half", static_cast<float>(n) / 2);
        testsupport::signalReady(ready);
    }
}

TEST(SaveStoreCrash, KilledWriterAlwaysLeavesAWholeOldOrNewFile) {
    TempFolder folder;
    std::mt19937 rng(20240501);
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    int lastN = 0;
    for (int round = 0; round < kKills; ++round) {
        ASSERT_NO_FATAL_FAILURE(
            testsupport::killChildAfterReady([&folder](int ready) { writeForever(folder.path(), ready); },
                                             std::chrono::microseconds(delayMicros(rng)), "the writer"));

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
            return payload == killPayload(payloadN) && half == static_cast<float>(halfN) / 2;
        };
        ASSERT_TRUE(holds(n, n) || holds(n - 1, n - 1) || holds(n, n - 1))
            << "round " << round << ", n " << n;
        lastN = n;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "dataz.bad"));
}

}  // namespace
