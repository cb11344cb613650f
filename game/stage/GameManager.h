#pragma once
/// The stage controller: sets a stage up at its first frame, holds the two
/// stage flags every gameplay component tests, runs the bonus clock, ends the
/// stage (cleared or lost), keeps the HUD coin counter and the shared stage
/// references other components read.
///
/// One per stage scene, reached as `GameManager::Instance()`. Its first-frame
/// set-up runs before every other component's in the scene (executionOrder
/// -1000), so the camera and spawners find `MarkerObj` and `TargetMngr`.
/// Components it creates (bow, marker, start panel) start in the next frame.
///
/// Flags: `IsReady` (play has begun; set by `GetReady` or the start panel) and
/// `IsClear` (the stage is over, cleared or lost; set once, never cleared);
/// `IsPause` while the player has play paused (game time stands still too).

#include <limits>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"
#include "game/core/SingletonComponent.h"

namespace engine {
class Camera;
class Text;
}  // namespace engine

namespace game {

class BallManager;
class BowControl;
class CharaManager;
class RunnerCourse;
class TargetManager;
class TouchOperate;
class TutorialControl;

class GameManager : public SingletonComponent<GameManager> {
  public:
    /// Distance along +Z from the player's start point to the end line.
    static constexpr float EndLineZOfs = 2.0f;
    /// Length of the bonus stage's clock, seconds.
    static constexpr float TimeLim = 60.0f;
    /// Where the bow template lives under assets/Resources.
    static inline const std::string BowPath = "Prefabs/Bow/Bow_02";

    static void reflect(engine::TypeBuilder<GameManager>& t);
    int executionOrder() const override { return -1000; }

    // ---- stage operations ----
    /// Play begins: `IsReady` = true, then the music starts.
    void GetReady();
    /// The stage is cleared: reward, save, confetti, result panel after 1.5 s.
    /// Callers test `IsClear` first; this does not.
    void StageEnd();
    /// A runner course ends (its clock ran out or its outcome is decided):
    /// cleared (`StageEnd`) when `Course` has a star, else lost (`GameOver`).
    void EndCourse();
    /// The stage is lost: after `wait` seconds the camera shakes, then the
    /// game-over panel opens. Ignored once `IsClear` is set.
    void GameOver(float wait);
    /// Hands `bgmClip` to the music player, to play after 1 s; nothing without a clip.
    void bgmStart();

    // ---- HUD and feedback ----
    /// One more picked coin; the label shows the new count 0.5 s (game time) later.
    void PickCoin();
    void TextCoinUpdate(int coin);
    /// A flying coin from world point `pos3d` to the HUD coin icon.
    void RequestCoinEff(engine::Vec3 pos3d);
    /// Enables or disables the touch line-drawing component `TouchOp`.
    void ActivateTouchOp(bool val);
    void DisableJumpLine();
    /// A runner reached the goal: `GoalChara` += 1, and the first one hides
    /// the jump line (`DisableJumpLine`).
    void CharaGoalIn();
    void TextGemUpdate(int) {}
    void GoalIn(engine::Vec3) {}
    void DispSpeedUp(engine::Vec3) {}
    int RateToBonus(int rate) const { return rate + 1; }
    /// Shows the praise label ("GOOD!" for level 1), punches it, hides it 1.2 s later.
    void ActivateTextGreat(int level);
    /// With `tutCtrl` set: 0.3 s of real time later, shows the jump explanation.
    void TutorialDisp();

    // ---- scene-editor values ----
    engine::AudioClipRef bgmClip;
    engine::TemplateRef prefabGameStart;
    engine::TemplateRef prefabResult;
    engine::TemplateRef prefabGameOver;
    engine::TemplateRef prefabMarker;
    engine::TemplateRef prefabArrow;
    engine::TemplateRef prefabArrowPierced;
    engine::TemplateRef prefabCoinEff;
    engine::TemplateRef prefabCoin;
    engine::TemplateRef prefabItem;
    engine::TemplateRef prefabExpl;
    /// HUD root; looked up by the name "MasterCanvas" when empty.
    engine::Ref<engine::GameObject> cvsMaster;
    /// Clearing awards, saves and reports nothing.
    bool IsDebug = false;
    /// Runner-course references, read by the runner components.
    engine::Ref<TouchOperate> TouchOp;
    /// The jump line, hidden by `DisableJumpLine`.
    engine::Ref<engine::GameObject> JumpLine;
    /// Start of the landing area; runners measure their landing depth from its Z.
    engine::Ref<engine::Transform> TrnsLand;
    engine::Ref<BallManager> BallMngr;
    engine::Ref<CharaManager> CharaMngr;
    /// Balls whose Z falls below this are lost (behind the course). The default
    /// culls nothing: a scene with balls sets it behind its start.
    float BallCullZ = std::numeric_limits<float>::lowest();

    // ---- runtime state ----
    bool IsReady = false;
    bool IsClear = false;
    /// The player paused play (the pause panel is up): the marker takes no input.
    bool IsPause = false;
    /// 1 = bonus stage (timed, coin HUD shown); anything else a normal stage.
    int stageType = 0;
    /// The player's pointer aims and shoots the bow. False on a runner course,
    /// where the pointer draws lines (`TouchOp` is set) or steers a runner by
    /// joystick (the scene has a `PlayerControl`): such a stage gets no aim
    /// marker, so a stroke or a lifted stick never shoots. Decided at set-up.
    bool AimsBow = true;
    /// The runner course's goal and outcome, found at set-up; empty on an
    /// archery stage. With one, the clock's end and a decided outcome call
    /// `EndCourse`, a clear pays the course's stars instead of the level
    /// reward, and the HUD coin counter waits for play (the start panel shows
    /// the wallet's coins), then shows the wallet too, with what the stars
    /// paid once the course is cleared.
    engine::Ref<RunnerCourse> Course;
    /// Seconds of play, scaled time.
    float gameTimer = 0;
    int pickedCoin = 0;
    engine::Ref<engine::GameObject> BowObj;
    engine::Ref<BowControl> BowCtrl;
    engine::Ref<engine::GameObject> MarkerObj;
    engine::Ref<TargetManager> TargetMngr;
    /// World Z of the end line.
    float EndLineZ = 0;
    /// World Y of the sea plane; -20 when the scene has none.
    float SeaHeight = -20;
    /// Written by the goal hole.
    float GoalHoleBaseY = 0;
    /// Rivals spawned in this stage, all spawners together.
    int TotalNpc = 0;
    /// Characters that reached the goal; the leader is frozen once above 0.
    int GoalChara = 0;
    engine::Ref<engine::Text> txtCoin;
    engine::Ref<engine::Text> txtTime;
    engine::Ref<engine::GameObject> imgCoin;
    engine::Ref<engine::GameObject> imgTime;
    engine::Ref<engine::GameObject> canvasText;
    engine::Ref<engine::Camera> mainCam;
    engine::Ref<TutorialControl> tutCtrl;
    engine::Ref<engine::Text> txtGreat;
    engine::Ref<engine::GameObject> objTxtGreat;

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    void placeBow(engine::GameObject& start);
    void placeMarker(engine::Vec3 start);
    void placeEndLine(engine::Vec3 start);
    void findHud();
    void showHudLayout();
    void rewardClear();
    void showHudCoin(bool on);
    void showWallet();
    engine::Routine resultSequence();
    engine::Routine gameOverSequence(float wait);
    engine::Routine coinLabelLater(int coin);
    engine::Routine textGreatSequence();
    engine::Routine tutorialLater();
    std::string levelText() const;
};

}  // namespace game
