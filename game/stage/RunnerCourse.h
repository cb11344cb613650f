#pragma once
/// A runner course's goal, its counter and its outcome: one per runner scene,
/// on an object of its own, found by the stage controller at set-up
/// (`GameManager::Course`) and asked each frame whether the course is decided.
///
/// The count follows the goal kind: `RunnersHome` counts the rivals that
/// reached the finish (`GameManager::GoalChara`), landed on the landing area
/// (at or past `GameManager::TrnsLand`) or ran on their feet past `finishZ`
/// (a course without a finish object); `BallsInGoal` counts the balls
/// carried into the goal (`BallManager::GoalInNum`). `star1` is the goal
/// itself; `star2` and `star3` the higher thresholds. The count is taken while
/// play runs and stays as it was once the stage ends.
///
/// Decided (the course may end before its clock): `SettleTime` seconds after
/// the top star is reached or the player's joystick runner crossed the goal
/// line (the nearest `GoalBlock`), whichever was last, so what is still on its
/// way in (the balls hanging behind the runner, balls and rivals a moment from
/// the goal) is counted too; or at once when the joystick runner fell off; or
/// once rivals have run, none is still in play and no rival spawner has a
/// batch left: at once for `RunnersHome`, and after `SettleTime` for
/// `BallsInGoal` on a course without a joystick runner (the rivals carry the
/// balls there, and the last ones across are still to be counted).
///
/// The course's identity is its scene's place in `RunnerSelectControl::Courses`
/// (`CourseNo`), so a course plays the same from the menu or started directly.
/// The HUD label `txtCount` shows `CountText`.

#include <limits>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class Text;
}

namespace game {

class CharaControl;
class NpcGenerator;
class PlayerControl;
class GameManager;

class RunnerCourse : public engine::Component {
  public:
    /// Seconds of play from the top star or the joystick runner's crossing of
    /// the goal line to the course being decided: the balls hanging behind the
    /// runner cross the line within half a second.
    static constexpr float SettleTime = 1.5f;

    enum class eGoal { RunnersHome = 0, BallsInGoal = 1 };
    static const engine::EnumNames eGoalNames;

    static void reflect(engine::TypeBuilder<RunnerCourse>& t);

    /// Progress towards the goal.
    int Count() const { return count; }
    /// 0 to 3: how many of `star1`, `star2`, `star3` the count has reached.
    int Stars() const;
    /// The outcome cannot change any more (see the header comment).
    bool IsDecided() const { return decided; }
    /// The player's runner dropped off the course.
    bool FellOff() const { return fellOff; }
    /// The game-over panel's reason: `fallText` after a fall, else `failText`.
    const std::string& Reason() const { return fellOff ? fallText : failText; }
    /// This scene's place in `RunnerSelectControl::Courses`; -1 for a scene not listed there.
    int CourseNo() const;
    /// "<noun> <count> / <star1>", as the HUD and the result panel show it ("Home 3 / 5").
    std::string CountText() const;
    /// The scene of the course after this one; empty after the last (or for an unlisted scene).
    std::string NextScene() const;

    /// The result: best stars saved and coins for stars never earned before
    /// (`SaveManager::AwardStars`). Called once by the stage controller when
    /// the course is cleared; `CoinsEarned` then holds what it paid.
    void Reward();
    int CoinsEarned() const { return coinsEarned; }

    // ---- scene data ----
    std::string courseName;  ///< shown on the start and result panels
    std::string goalText;    ///< one sentence of goal, on the start panel
    eGoal goal = eGoal::RunnersHome;
    int star1 = 1;  ///< the goal's count: one star, the result panel instead of game over
    int star2 = 2;
    int star3 = 3;
    /// A rival running past this world Z is home; the default is no such line.
    float finishZ = std::numeric_limits<float>::max();
    std::string failText;                   ///< game-over reason when the goal is missed
    std::string fallText = "You fell off";  ///< game-over reason when the player's runner fell
    engine::Ref<engine::Text> txtCount;     ///< HUD counter

    // ---- state (traced) ----
    int count = 0;
    bool decided = false;
    bool fellOff = false;
    int coinsEarned = 0;
    /// A joystick runner crossed the goal line.
    bool runnerHome = false;
    /// The top star was reached or the runner crossed, `settleTimer` seconds of play ago.
    bool settling = false;
    float settleTimer = 0;

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    void measure(const GameManager& gm);
    int runnersHome(const GameManager& gm);
    bool reachedHome(const CharaControl& chara, const GameManager& gm) const;
    bool rivalsAllOut(const GameManager& gm) const;
    /// Follows the joystick runners to the goal line and the wait after the
    /// deciding moment; true once `SettleTime` has passed since.
    bool settle(bool topStar);
    void showCount();
    const char* countNoun() const;

    bool isHome(const CharaControl& chara) const;

    /// The rivals that landed on the landing area or ran past `finishZ`
    /// (reserved for `CharaManager::ListCapacity`).
    std::vector<engine::Ref<CharaControl>> home;
    /// The scene's joystick runners and rival spawners, found at the first
    /// frame, so the per-frame checks allocate nothing.
    std::vector<engine::Ref<PlayerControl>> players;
    std::vector<engine::Ref<NpcGenerator>> spawners;
    /// World Z of the nearest goal line; none in a scene without a `GoalBlock`.
    float goalLineZ = std::numeric_limits<float>::max();
    int shownCount = -1;
};

}  // namespace game
