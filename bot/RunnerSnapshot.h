#pragma once
/// What the bot sees of a runner course in one frame, as plain values: the
/// lanes with the stretches where running on is dangerous, the rivals, the
/// gems, the live lines, and the joystick runner with the balls and the goal.
/// Filled by RunnerReader, read by LinePlanner and StickPlanner; the vectors
/// keep their storage from frame to frame.

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace bot {

/// A lane along +Z. `danger` holds one flag per `CellLength` of its length from
/// `zMin`: a hazard was there lately, or there is no floor below (the sea).
struct LaneState {
    static constexpr float CellLength = 0.5f;

    float x = 0;
    float y = 0;  ///< surface height
    float zMin = 0;
    float zMax = 0;
    std::vector<std::uint8_t> danger;

    bool covers(float z) const { return z >= zMin && z <= zMax; }
    int cellOf(float z) const { return static_cast<int>(std::floor((z - zMin) / CellLength)); }
    bool dangerAt(float z) const {
        const int cell = cellOf(z);
        return cell >= 0 && cell < static_cast<int>(danger.size()) && danger[cell] != 0;
    }
    /// Z of the first dangerous cell in [from, to], or `to` + 1 when there is none.
    float firstDanger(float from, float to) const {
        for (float z = from; z <= to; z += CellLength)
            if (dangerAt(z)) return z;
        return to + 1;
    }
};

/// A rival running along a lane; ids are object instance ids.
struct RivalState {
    int id = 0;
    engine::Vec3 position{0};
    /// Top speed, units per second (it runs at it within a second or two).
    float speed = 0;
};

struct GemState {
    engine::Vec3 position{0};
};

/// A live line between two lane points.
struct LineState {
    engine::Vec3 end1{0};
    engine::Vec3 end2{0};
    /// Seconds it stays live (large for a line placed in the scene).
    float lifeLeft = 0;
};

/// The joystick runner and what it can carry.
struct StickState {
    /// The headings whose way ahead is measured: every `HeadingStep` degrees
    /// from -90 (world -X) through 0 (world +Z) to 90 (world +X).
    static constexpr int Headings = 13;
    static constexpr float HeadingStep = 15.0f;
    /// Farthest clearance measured, world units.
    static constexpr float ClearRange = 8.0f;

    static float headingDegrees(int i) { return (i - Headings / 2) * HeadingStep; }
    /// World (X, Z) direction of a heading in degrees.
    static engine::Vec2 direction(float degrees) {
        const float r = glm::radians(degrees);
        return {std::sin(r), std::cos(r)};
    }

    bool present = false;
    engine::Vec3 position{0};
    engine::Vec3 velocity{0};
    /// Loose balls lying on the course.
    std::vector<engine::Vec3> balls;
    /// Balls hanging on the runner's ropes (and on each other).
    int carried = 0;
    bool goalKnown = false;
    engine::Vec3 goal{0};
    float goalHalfWidth = 0;
    /// Free way along each heading before an obstacle, up to `ClearRange`.
    std::array<float, Headings> clearance{};
};

struct RunnerSnapshot {
    std::vector<LaneState> lanes;  ///< by ascending X
    std::vector<RivalState> rivals;
    std::vector<GemState> gems;
    std::vector<LineState> lines;
    StickState stick;

    /// The lane whose centre is within half a lane spacing of `x`, or nullptr.
    const LaneState* laneAt(float x) const {
        for (const LaneState& lane : lanes)
            if (std::abs(lane.x - x) < 1.0f) return &lane;
        return nullptr;
    }
};

}  // namespace bot
