#pragma once
/// The autoplay bot (`quiver --autoplay`): plays the game as a person would,
/// only through pointer events pushed into the engine's input before each
/// frame (press, swipe, release, in game pixels with the origin at the lower
/// left). It reads the world to decide (panels, buttons, bow, marker, camera,
/// targets) and never writes game state.
///
/// On the start panel it taps the upgrade buttons while they show (the
/// cheaper upgrade first), then taps outside the UI to start. In play it waits
/// for the bow to be ready, presses, swipes until the marker sits where the
/// planned arrow meets its target (led, through gates where they pay, barrels
/// next to enemy groups, coins in the air), and lifts the finger to shoot. On
/// the result panel it taps "Next", on the game-over panel the retry button.
/// On a runner course (lines to draw or a joystick runner) RunnerPilot plays
/// instead of the bow.
///
/// Call `beforeFrame` once before every engine frame. A level ends when its
/// result or game-over panel appears; its `LevelResult` is recorded then.

#include <string>
#include <vector>

#include "bot/CourseReader.h"
#include "bot/CourseSnapshot.h"
#include "bot/Finger.h"
#include "bot/RunnerPilot.h"
#include "bot/ShotPlanner.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Graphic;
class UiSystem;
}  // namespace engine

namespace game {
class GameManager;
class GameStartControl;
class MarkerControl;
}  // namespace game

namespace bot {

class Autoplay {
  public:
    struct Settings {
        /// Tap the upgrade buttons while they show.
        bool buyUpgrades = true;
        /// Stage plays to finish before `finished()`; < 1 = no end. A lost
        /// stage that is retried counts again.
        long levels = -1;
        /// Seconds of play after which a level's screenshot is due.
        float screenshotAfter = 4.0f;
        /// Seconds of play after which a stage counts as stuck (the run ends).
        float giveUpAfter = 300.0f;
    };

    enum class Outcome { Cleared, Lost, Stuck };

    /// A runner course's own outcome, as its end panel states it.
    struct CourseOutcome {
        int number = 0;      ///< place in the course list from 1; 0 for a course not listed
        std::string name;    ///< empty: the stage is no runner course
        std::string count;   ///< the count against the goal ("Home  7 / 5")
        int stars = 0;       ///< 0 to 3
        std::string reason;  ///< why the goal was missed; empty when it was reached
    };

    struct LevelResult {
        int level = 0;  ///< shown level number (StageId + 1; 0 for a scene started directly)
        std::string scene;
        Outcome outcome = Outcome::Cleared;
        float playSeconds = 0;
        int coins = 0;        ///< saved coins after the stage
        int pickedCoins = 0;  ///< bonus coins shot in the stage
        int strokes = 0;      ///< lines drawn on a runner course
        int ballsInGoal = 0;  ///< balls carried into a runner course's goal
        CourseOutcome course;
    };

    Autoplay(engine::Engine& engine, Settings settings);

    /// Reads the world and pushes this frame's pointer events.
    void beforeFrame();

    const std::vector<LevelResult>& results() const { return results_; }
    /// The levels asked for are played and the last one's end panel has been
    /// looked at (so the last frame shows it settled), or the last runner
    /// course led to the course list, or a stage got stuck.
    bool finished() const;
    /// A stage neither cleared nor lost in time; the run ends.
    bool stuck() const { return stuck_; }
    /// Shown number of the level being played (StageId + 1).
    static int currentLevel();
    /// True once per level, `screenshotAfter` seconds into play while a swipe
    /// is under way (or at the level's end when it ends sooner): the frame just
    /// drawn is worth keeping.
    bool takeScreenshotCue();

    /// One line: "level 3  stage003  cleared  21.4 s  coins 300"; for a runner
    /// course its outcome instead of the level: 'course 2 "Drawn lines"
    /// runner002  cleared  41.3 s  Home  7 / 5  2 stars  coins 140', or the
    /// reason the goal was missed in quotes in place of the stars.
    static std::string describe(const LevelResult& result);

  private:
    struct Pending {
        int id;
        int hits;
        double until;  ///< game time after which the shot has landed (or missed)
    };

    /// The levels asked for have ended (their results are recorded).
    bool levelsPlayed() const;
    void waitForStage(float dt);
    void startLevel(game::GameManager& gm);
    void onStartPanel();
    void onPlay(game::GameManager& gm);
    void onEnded(game::GameManager& gm);
    void recordEnd(game::GameManager& gm, Outcome outcome);
    static CourseOutcome courseOutcome(const game::GameManager& gm);

    /// The upgrade button to tap now, or nullptr.
    engine::GameObject* upgradeToBuy(const game::GameStartControl& panel) const;
    /// A point on the screen over no UI element.
    std::optional<engine::Vec2> emptyPoint();
    /// The centre of `button` when nothing covers it there.
    std::optional<engine::Vec2> tapPoint(const engine::GameObject& button);
    engine::GameObject* retryButton(engine::GameObject& panel) const;

    void aim(game::GameManager& gm, const game::MarkerControl& marker);
    /// Takes the hits of arrows still in the air off the targets they fly at,
    /// and drops barrels and coins already shot at.
    void applyPending();
    void startSwipe(const game::MarkerControl& marker, engine::Vec2 markerXZ);
    void swipeTowards(const game::MarkerControl& marker, engine::Vec2 markerXZ);
    void release();
    /// Screen pixels of finger travel that move the marker by `world` (X, Z).
    engine::Vec2 swipeFor(const game::MarkerControl& marker, engine::Vec2 world) const;
    bool fadeRunning() const;

    /// Press now, lift at the next frame.
    void tap(engine::Vec2 p);
    engine::Vec2 screenSize() const;
    bool overUi(engine::Vec2 p);

    engine::Engine& engine_;
    Settings settings_;
    CourseReader reader_;
    ShotPlanner planner_;
    CourseSnapshot course_;
    RunnerPilot runner_;

    engine::Ref<game::GameManager> gm_;
    std::vector<LevelResult> results_;
    bool levelRecorded_ = false;
    bool leaveTapped_ = false;
    bool cueDue_ = false;
    bool cueGiven_ = false;
    bool stuck_ = false;
    bool coursesPlayedThrough_ = false;
    float panelSeconds_ = 0;  ///< real seconds since the end panel appeared
    float waitSeconds_ = 0;   ///< real seconds before the bot may tap again
    float endSeconds_ = 0;    ///< real seconds since the stage ended
    float idleSeconds_ = 0;   ///< real seconds without a stage scene

    Finger finger_;
    bool liftNext_ = false;  ///< a tap's release is due in the next frame

    Shot shot_;
    float aimSeconds_ = 0;
    std::vector<Pending> pending_;
    std::vector<engine::Graphic*> hits_;
};

}  // namespace bot
