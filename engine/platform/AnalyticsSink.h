#pragma once
/// Where analytics reports go. The game reports when a level starts and when it
/// finishes; a sink receives exactly those two reports and decides how to keep
/// or send them. Sinks never fail towards the caller: trouble is a log line.

#include <string_view>

namespace engine {

class AnalyticsSink {
  public:
    virtual ~AnalyticsSink() = default;
    /// A level began; `levelText` names it (the game sends its level number).
    virtual void levelStart(std::string_view levelText) = 0;
    /// A level ended: `completed` is false for a loss; `score` is the game's own measure.
    virtual void levelFinish(bool completed, double score, std::string_view levelText) = 0;
};

}  // namespace engine
