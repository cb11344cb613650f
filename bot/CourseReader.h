#pragma once
/// Reads a running stage into a CourseSnapshot for the bot: the bow's tip and
/// speed, the marker's limit, the end line, and every live target, unlit
/// barrel, multiply gate and airborne bonus coin. It only reads: positions,
/// lives, walking speeds and weaves as a watching player would judge them.
///
/// Gate speeds are measured from their moves between reads, so call `read`
/// once per frame while a stage runs.

#include <vector>

#include "bot/CourseSnapshot.h"
#include "engine/core/Engine.h"

namespace game {
class GameManager;
}

namespace bot {

class CourseReader {
  public:
    /// Fills `out` from the stage of `gm`; false when its bow or marker is missing.
    [[nodiscard]] bool read(engine::Engine& engine, const game::GameManager& gm, CourseSnapshot& out);
    /// Forgets measured gate speeds (a new stage).
    void reset() { gateTracks_.clear(); }

  private:
    struct GateTrack {
        int id;
        engine::Vec3 position;
        double time;
        engine::Vec3 velocity;
    };

    void readObject(engine::GameObject& object, double now, CourseSnapshot& out);
    void addGate(engine::GameObject& object, int factor, double now, CourseSnapshot& out);

    std::vector<GateTrack> gateTracks_;
};

}  // namespace bot
