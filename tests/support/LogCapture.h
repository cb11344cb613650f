#pragma once
// Keeps every line an engine log writes, so that a test can check what was
// reported (and the run's own output stays quiet).

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace testsupport {

class LogCapture {
  public:
    /// Takes over `log`'s output until this object goes; `log` must outlive it.
    explicit LogCapture(engine::Log& log) : log_(log) {
        log_.setSink([this](engine::LogLevel, std::string_view line) { lines_.emplace_back(line); });
    }
    ~LogCapture() { log_.setSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Whether any line so far contains `text`.
    bool contains(std::string_view text) const {
        for (const auto& l : lines_)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    const std::vector<std::string>& lines() const { return lines_; }

  private:
    engine::Log& log_;
    std::vector<std::string> lines_;
};

}  // namespace testsupport
