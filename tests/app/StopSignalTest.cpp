// A run stopped from outside (a terminal closing, Ctrl-C, a service manager)
// ends between frames with 128 + the signal, its save whole, and a requested
// screenshot still written, in every mode that runs without a display.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"

namespace {

struct StopCase {
    const char* name;
    int signal;
    bool screenshot;
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

/// Starts the game on `dataDir` with `args` and no frame limit.
pid_t startGame(const std::filesystem::path& dataDir, std::vector<std::string> args) {
    args.insert(args.begin(), {QUIVER_BINARY, "--data-dir", dataDir.string()});
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}

/// Waits up to `limit` for `child` to end; its wait status, or -1 if it did not.
int waitFor(pid_t child, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(child, &status, WNOHANG) == child) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return -1;
}

bool waitForFile(const std::filesystem::path& file, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (std::filesystem::exists(file)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class StopSignalTest : public testing::TestWithParam<StopCase> {};

TEST_P(StopSignalTest, EndsCleanlyWithTheSaveWholeAndTheScreenshotWritten) {
    const StopCase& c = GetParam();
    testsupport::TempDir dir("quiver-stop");
    const std::filesystem::path shot = dir.path() / "last.png";
    std::vector<std::string> args;
    if (c.screenshot) {
        args = {"--screenshot", shot.string()};
    } else {
        args = {"--headless"};
    }
    const pid_t child = startGame(dir.path(), args);
    ASSERT_GT(child, 0);
    // The first frame writes the save; from then on the game is in its loop.
    const bool started = waitForFile(dir.path() / "dataz.json", std::chrono::seconds(60));
    ::kill(child, c.signal);
    const int status = waitFor(child, std::chrono::seconds(60));
    ASSERT_TRUE(started) << "the game never wrote its save";
    ASSERT_NE(status, -1) << "the game did not end after the signal";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal);

    const std::string text = testsupport::readFile(dir.path() / "dataz.json");
    const nlohmann::json save = nlohmann::json::parse(text, nullptr, false);
    EXPECT_TRUE(save.is_object() && save.contains("clearstage")) << text;
    EXPECT_EQ(std::filesystem::exists(shot), c.screenshot);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest,
                         testing::Values(StopCase{"TermHeadless", SIGTERM, false},
                                         StopCase{"IntHeadless", SIGINT, false},
                                         StopCase{"HupHeadless", SIGHUP, false},
                                         StopCase{"TermScreenshot", SIGTERM, true},
                                         StopCase{"IntScreenshot", SIGINT, true}),
                         [](const testing::TestParamInfo<StopCase>& p) { return std::string(p.param.name); });

}  // namespace
