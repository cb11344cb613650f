#pragma once
/// The analytics service: the engine-wide entry point for level reports.
///
/// Reached as `engine.service<AnalyticsService>()`. It forwards each report to
/// its sink; the default sink is an AnalyticsFileSink on `analytics.jsonl` in the
/// engine's data folder, created at the first report (so an engine that never
/// reports touches no file). Tests install their own sink with `setSink`.

#include <memory>
#include <string_view>

#include "engine/core/Service.h"
#include "engine/platform/AnalyticsSink.h"

namespace engine {

class AnalyticsService : public Service {
  public:
    explicit AnalyticsService(Engine& engine);

    void levelStart(std::string_view levelText);
    void levelFinish(bool completed, double score, std::string_view levelText);

    /// Replaces the sink; the service owns it. A null sink restores the default.
    void setSink(std::unique_ptr<AnalyticsSink> sink);
    /// The current sink (the default one is created here when none is set).
    AnalyticsSink& sink();

  private:
    Engine& engine_;
    std::unique_ptr<AnalyticsSink> sink_;
};

}  // namespace engine
