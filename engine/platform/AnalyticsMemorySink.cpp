/*
 * Appends each report to one vector in call order, copying the level text so the caller's buffer
 * need not outlive the call.
 */
#include "engine/platform/AnalyticsMemorySink.h"

namespace engine {

void AnalyticsMemorySink::levelStart(std::string_view levelText) {
    reports_.push_back({AnalyticsReport::Kind::LevelStart, std::string(levelText)});
}

void AnalyticsMemorySink::levelFinish(bool completed, double score, std::string_view levelText) {
    reports_.push_back({AnalyticsReport::Kind::LevelFinish, std::string(levelText), completed, score});
}

}  // namespace engine
