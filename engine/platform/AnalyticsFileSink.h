#pragma once
/// The default analytics sink: appends one JSON object per report, one per line,
/// to a file (normally `analytics.jsonl` in the data folder):
///     {"event":"levelStart","level":"3","time":"2024-05-01T09:30:00.250"}
///     {"event":"levelFinish","completed":true,"score":100.0,"level":"3","time":"..."}
/// `time` is the local date and time of the report. The folder is created on the
/// first report; a report that cannot be written is a warning line and is dropped.

#include <filesystem>
#include <string_view>

#include "engine/platform/AnalyticsSink.h"

namespace engine {

class Log;

class AnalyticsFileSink : public AnalyticsSink {
  public:
    static constexpr std::string_view kFileName = "analytics.jsonl";

    /// Appends to `file`; `log` must outlive the sink.
    AnalyticsFileSink(std::filesystem::path file, Log& log);

    const std::filesystem::path& path() const { return path_; }

    void levelStart(std::string_view levelText) override;
    void levelFinish(bool completed, double score, std::string_view levelText) override;

  private:
    void append(const std::string& line);

    std::filesystem::path path_;
    Log& log_;
};

}  // namespace engine
