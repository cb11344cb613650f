/*
 * Passes both reports through sink(), which picks the target anew on each call, so a sink
 * installed midway takes effect from the next report.
 */
#include "engine/platform/AnalyticsService.h"

#include "engine/core/Engine.h"
#include "engine/platform/AnalyticsFileSink.h"
#include "engine/platform/DataDir.h"

namespace engine {

AnalyticsService::AnalyticsService(Engine& engine) : engine_(engine) {}

void AnalyticsService::levelStart(std::string_view levelText) { sink().levelStart(levelText); }

void AnalyticsService::levelFinish(bool completed, double score, std::string_view levelText) {
    sink().levelFinish(completed, score, levelText);
}

// Destroys the previous sink, so a reference obtained earlier from sink() must not be used
// afterwards.
void AnalyticsService::setSink(std::unique_ptr<AnalyticsSink> sink) { sink_ = std::move(sink); }

AnalyticsSink& AnalyticsService::sink() {
    if (!sink_) {
        sink_ = std::make_unique<AnalyticsFileSink>(dataDir(engine_) / AnalyticsFileSink::kFileName,
                                                    engine_.log());
    }
    return *sink_;
}

}  // namespace engine
