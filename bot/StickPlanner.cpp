/*
 * Turns one snapshot of the runner's surroundings into a stick deflection. `steer` asks `target`
 * for a point, converts the way there into a heading, and swaps that for a measured heading when
 * the way is blocked. Nothing is kept between calls, so each answer depends on the snapshot alone.
 */
#include "bot/StickPlanner.h"

#include <algorithm>
#include <cmath>

namespace bot {

namespace {

/// Nearest ball ahead worth turning for.
constexpr float MinAhead = 1.0f;

engine::Vec2 xz(engine::Vec3 v) { return {v.x, v.z}; }

}  // namespace

engine::Vec2 StickPlanner::target(const StickState& stick, bool& gathering) const {
    gathering = false;
    const engine::Vec2 at = xz(stick.position);
    // With no goal known the bound is so far off that it rules out no ball in practice.
    const float lastZ = stick.goalKnown ? stick.goal.z - GoalMargin : 1e9f;
    float best = 0;
    engine::Vec2 bestAt{0};
    for (const engine::Vec3& b : stick.balls) {
        if (b.z < stick.position.z + MinAhead || b.z > lastZ) continue;
        int bunch = 0;
        // The ball counts itself, so every candidate has a worth above 0 and `best > 0` below
        // means one was found.
        for (const engine::Vec3& o : stick.balls) bunch += glm::length(xz(o) - xz(b)) < BunchRadius;
        // Four balls at distance 10 score 4 / 2.5 = 1.6 and beat a lone ball at distance 2, 1 /
        // 1.3 = 0.77.
        const float worth = static_cast<float>(bunch) / (1 + DistanceCost * glm::length(xz(b) - at));
        if (worth > best) {
            best = worth;
            bestAt = xz(b);
        }
    }
    if (best > 0) {
        gathering = true;
        return bestAt;
    }
    // Aiming past the line matters: `steer` rests only once z exceeds the goal's.
    if (stick.goalKnown) return {stick.goal.x, stick.goal.z + 1};
    return at + engine::Vec2(0, 10);
}

engine::Vec2 StickPlanner::steer(const StickState& stick) const {
    // In the goal the runner has done its work: the stick rests.
    if (stick.goalKnown && stick.position.z > stick.goal.z) return {0, 0};
    bool gathering = false;
    const engine::Vec2 way = target(stick, gathering) - xz(stick.position);
    const float distance = glm::length(way);
    if (distance < 1e-3f) return {0, 0};
    const float limit = StickState::headingDegrees(StickState::Headings - 1);
    // X comes first, so 0 degrees is +Z and positive angles turn towards +X.
    const float wanted = std::clamp(glm::degrees(std::atan2(way.x, way.y)), -limit, limit);
    const float needed = std::min(NeededClearance, distance);
    // The wanted heading itself when both measured headings around it are clear.
    const float slot = (wanted + limit) / StickState::HeadingStep;
    const int below = std::clamp(static_cast<int>(std::floor(slot)), 0, StickState::Headings - 1);
    const int above = std::min(below + 1, StickState::Headings - 1);
    float heading = wanted;
    if (stick.clearance[below] < needed || stick.clearance[above] < needed) {
        int pick = -1;
        for (int i = 0; i < StickState::Headings; ++i) {
            if (stick.clearance[i] < needed) continue;
            // On a tie the lower index stays.
            if (pick < 0 || std::abs(StickState::headingDegrees(i) - wanted) <
                                std::abs(StickState::headingDegrees(pick) - wanted))
                pick = i;
        }
        // With every heading blocked, the one with the longest free way is taken rather than
        // stopping.
        if (pick < 0)
            pick = static_cast<int>(std::max_element(stick.clearance.begin(), stick.clearance.end()) -
                                    stick.clearance.begin());
        heading = StickState::headingDegrees(pick);
    }
    return StickState::direction(heading) * (gathering ? GatherPace : 1.0f);
}

}  // namespace bot
