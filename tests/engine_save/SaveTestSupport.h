#pragma once
// Shared helpers for the save and analytics tests: a private temporary folder
// per test and a log that keeps its lines.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"

namespace savetest {

using TempFolder = testsupport::TempDir;

struct LogLine {
    engine::LogLevel level;
    std::string text;
};

/// A Log whose lines are kept in `lines` instead of going to stderr.
class CapturedLog {
  public:
    CapturedLog() {
        log.setSink([this](engine::LogLevel level, std::string_view text) {
            lines.push_back({level, std::string(text)});
        });
    }
    engine::Log log;
    std::vector<LogLine> lines;
};

/// The save file's name in the data folder.
constexpr const char* kFile = "dataz.json";

/// A save payload of `bytes` letters tied to `n`, so a mix of two saves shows
/// and a large one takes a while to write.
inline std::string payloadFor(int n, size_t bytes) {
    return std::string(bytes, static_cast<char>('a' + n % 26)) + std::to_string(n);
}

inline void writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace savetest
