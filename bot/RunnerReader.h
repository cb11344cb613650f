#pragma once
/// Reads a running runner course into a RunnerSnapshot for the bot, as a
/// watching player would judge it: where the lanes run, which stretches of
/// them a runner should keep off (something of the layer "Obstacle" stood or
/// swung there within the last `DangerMemory` seconds, or there is no floor
/// below), where the rivals, the gems and the live lines are, and for the
/// joystick runner the loose balls, the balls it carries and the goal. It only
/// reads: positions, statuses and what physics queries see.
///
/// Hazards are looked for only near the rivals, so call `read` once per frame
/// while a course runs; `reset` at a new stage.

#include <vector>

#include "bot/RunnerSnapshot.h"
#include "engine/core/Engine.h"

namespace game {
class GameManager;
}

namespace bot {

class RunnerReader {
  public:
    /// Seconds a stretch stays dangerous after a hazard was last seen on it
    /// (a pendulum's or a swing's sweep comes round within it).
    static constexpr float DangerMemory = 3.0f;
    /// How far ahead of the rivals hazards are looked for, world units.
    static constexpr float LookAhead = 24.0f;

    void read(engine::Engine& engine, const game::GameManager& gm, RunnerSnapshot& out);
    void reset() {
        lanesFound_ = false;
        lanes_.clear();
    }

  private:
    struct LaneMemory {
        LaneState lane;
        std::vector<double> lastHazard;  ///< game time a hazard was last seen, per cell
        std::vector<std::uint8_t> noFloor;
    };

    void findLanes(engine::Engine& engine);
    void lookForHazards(engine::Engine& engine, float fromZ, float toZ, double now);
    void readObject(engine::GameObject& object, RunnerSnapshot& out) const;
    static void measureClearance(engine::Engine& engine, StickState& stick);

    bool lanesFound_ = false;
    std::vector<LaneMemory> lanes_;
    std::vector<engine::GameObject*> laneObjects_;
};

}  // namespace bot
