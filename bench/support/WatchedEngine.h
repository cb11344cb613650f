#pragma once
// The engine a stress bench plays its scene in.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/BareBullet.h"
#include "engine/core/Engine.h"
#include "tests/support/TempDir.h"

namespace benchsupport {

/// An engine whose data folder is a fresh temporary one (removed after the
/// engine goes), whose physics steps `stepClock()` times (its marks are
/// installed around the physics service), and whose first few warnings and
/// errors are kept, to be printed after the run instead of into the table.
class WatchedEngine {
  public:
    WatchedEngine() : engine_(config(data_)) {
        engine_.log().setSink([this](engine::LogLevel level, std::string_view line) {
            if (level != engine::LogLevel::Info && complaints_.size() < kKept) complaints_.emplace_back(line);
        });
        engine_.installService(std::make_unique<StepMark<-101, true>>(engine_, clock_));
        engine_.installService(std::make_unique<StepMark<-99, false>>(engine_, clock_));
    }
    WatchedEngine(const WatchedEngine&) = delete;
    WatchedEngine& operator=(const WatchedEngine&) = delete;

    engine::Engine& engine() { return engine_; }
    StepClock& stepClock() { return clock_; }

    /// Prints the warnings and errors kept to stderr, each as "`who`: line".
    void printComplaints(const char* who) const {
        for (const std::string& line : complaints_) std::fprintf(stderr, "%s: %s\n", who, line.c_str());
    }

  private:
    static constexpr size_t kKept = 5;

    static engine::EngineConfig config(const testsupport::TempDir& data) {
        engine::EngineConfig c;
        c.dataDir = data.path().string();
        return c;
    }

    // Declared before the engine so that they outlive it: its log sink and
    // step marks write to them, and its data lives in the folder.
    std::vector<std::string> complaints_;
    StepClock clock_;
    testsupport::TempDir data_{"quiver-bench"};
    engine::Engine engine_;
};

}  // namespace benchsupport
