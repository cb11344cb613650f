#pragma once
/// An analytics sink that keeps the reports in memory, in order, for tests.

#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/AnalyticsSink.h"

namespace engine {

struct AnalyticsReport {
    enum class Kind { LevelStart, LevelFinish };
    Kind kind = Kind::LevelStart;
    std::string levelText;
    bool completed = false;  // finish reports only
    double score = 0;        // finish reports only

    bool operator==(const AnalyticsReport&) const = default;
};

class AnalyticsMemorySink : public AnalyticsSink {
  public:
    void levelStart(std::string_view levelText) override;
    void levelFinish(bool completed, double score, std::string_view levelText) override;

    const std::vector<AnalyticsReport>& reports() const { return reports_; }
    void clear() { reports_.clear(); }

  private:
    std::vector<AnalyticsReport> reports_;
};

}  // namespace engine
