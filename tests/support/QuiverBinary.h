#pragma once
// Running the game (or a copy of it) from a test. Every run captures its output in
// files of its own: ctest runs a suite's tests side by side, and other builds'
// tests may run on the same machine at the same time.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"

namespace testsupport {

struct BinaryRun {
    /// The exit status: 124 when the run was stopped at the time limit,
    /// 128 + the signal when one ended it, -1 when the shell could not run it.
    int status = -1;
    std::string out;  ///< what it wrote to stdout
    std::string err;  ///< what it wrote to stderr
};

/// A run that never ends fails its test instead of hanging the suite; the
/// limit leaves room for the longest scene runs in the sanitizer build.
inline constexpr int kBinaryRunLimitSeconds = 300;

/// Runs `binary` with `args` (words for the shell: the caller quotes what
/// needs quoting) and no input, and waits for it to end. Without `--data-dir`
/// the run saves into a folder of its own, never into the user's.
inline BinaryRun runBinary(const std::filesystem::path& binary, const std::string& args) {
    const TempDir dir("quiver-run");
    const std::string out = (dir.path() / "stdout.txt").string();
    const std::string err = (dir.path() / "stderr.txt").string();
    const std::string cmd = "XDG_DATA_HOME=" + dir.path().string() + " timeout " +
                            std::to_string(kBinaryRunLimitSeconds) + " " + binary.string() + " " + args +
                            " </dev/null >" + out + " 2>" + err;
    const int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(out), readFile(err)};
}

/// Runs the game built with the tests.
inline BinaryRun runQuiver(const std::string& args) { return runBinary(QUIVER_BINARY, args); }

/// Writes a replay into `dir` that taps open ground on the start panel a few
/// frames in (play begins there) and returns the flag that plays it.
inline std::string tapToStartReplay(const std::filesystem::path& dir) {
    const std::filesystem::path file = dir / "tap-to-start.json";
    std::ofstream(file) << R"({"events": [{"frame": 5, "type": "down", "x": 360, "y": 600},)"
                        << R"( {"frame": 6, "type": "up", "x": 360, "y": 600}]})";
    return " --replay " + file.string() + " ";
}

}  // namespace testsupport
