#pragma once
/// The bot's hand on a runner course, through the finger only: on a course
/// with line drawing it draws the lines LinePlanner asks for (press on the
/// rival's lane where the line should lie, drag across past the next lane,
/// lift); on a course with the joystick runner it holds the stick and steers
/// the way StickPlanner asks. It checks each stroke on the screen first: both
/// ends in view and over no UI, the press over the lane, the drag's end over
/// the ground beyond the next lane, and no live line's end too near.
///
/// Call `play` once per frame while the course runs (after `IsReady`);
/// `reset` at a new stage.

#include <vector>

#include "bot/Finger.h"
#include "bot/LinePlanner.h"
#include "bot/RunnerReader.h"
#include "bot/RunnerSnapshot.h"
#include "bot/StickPlanner.h"
#include "engine/core/Engine.h"

namespace engine {
class Camera;
}

namespace game {
class GameManager;
}

namespace bot {

class RunnerPilot {
  public:
    /// Frames a stroke's drag takes from the press to the lift.
    static constexpr int StrokeFrames = 6;
    /// Seconds between one stroke's lift and the next press.
    static constexpr float StrokePause = 0.2f;

    explicit RunnerPilot(engine::Engine& engine) : engine_(engine) {}

    /// The stage has lines to draw or a joystick runner to steer.
    bool playsCourse(const game::GameManager& gm) const;
    void reset();
    void play(game::GameManager& gm, Finger& finger);
    /// Strokes drawn to the end (lines the course may have refused included).
    int strokes() const { return strokes_; }

  private:
    /// A stroke is kept as the course points it links: a camera that follows
    /// the race moves during the drag, so each step projects them again.
    struct Stroke {
        engine::Vec3 from{0};
        engine::Vec3 to{0};
    };

    void drawLines(game::GameManager& gm, Finger& finger);
    void steer(Finger& finger);
    /// The screen stroke for `plan`, when it can be drawn as the course stands.
    std::optional<Stroke> strokeFor(const game::GameManager& gm, const engine::Camera& cam,
                                    const LinePlan& plan) const;
    bool onScreen(engine::Vec3 screen) const;
    /// Where `world` shows on the screen, in pixels from the lower left.
    static engine::Vec2 screenPoint(const engine::Camera& cam, engine::Vec3 world);

    engine::Engine& engine_;
    RunnerReader reader_;
    LinePlanner linePlanner_;
    StickPlanner stickPlanner_;
    RunnerSnapshot course_;
    std::vector<LinePlan> plans_;

    Stroke stroke_;
    int strokeStep_ = -1;  ///< frames into the stroke; -1 when none is drawn
    float pause_ = 0;
    int strokes_ = 0;
    engine::Vec2 stickCentre_{0};
};

}  // namespace bot
