/*
 * Runs a stage from set-up to its outcome. `onStart` places the bow, end line and aim marker and
 * finds the HUD; once `GetReady` sets `IsReady`, `onUpdate` advances the clock and ends the stage
 * when the course is decided or the time is up. `StageEnd` and `GameOver` are the two outcomes;
 * both set `IsClear`, which stops the clock, and leave the delayed effects and panels to routines.
 * The remaining methods are services for the HUD, the coin effects, line drawing and the tutorial.
 */
#include "game/stage/GameManager.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Text.h"
#include "game/balls/BallManager.h"
#include "game/bow/BowControl.h"
#include "game/chara/CharaManager.h"
#include "game/chara/PlayerControl.h"
#include "game/core/ContentReport.h"
#include "game/core/GameParameter.h"
#include "game/core/ObjectPool.h"
#include "game/core/SaveManager.h"
#include "game/core/StageData.h"
#include "game/feedback/BgmController.h"
#include "game/feedback/CoinEffControl.h"
#include "game/feedback/EffectManager.h"
#include "game/feedback/Vibration.h"
#include "game/flow/Fade.h"
#include "game/flow/ResultControl.h"
#include "game/flow/TutorialControl.h"
#include "game/lines/TouchOperate.h"
#include "game/stage/RunnerCourse.h"
#include "game/targets/TargetManager.h"

namespace game {

namespace {

// The stage type that is played against `TimeLim`; other types show no countdown.
constexpr int BonusStageType = 1;
constexpr float ClearScore = 100.0f;
constexpr float ConfettiSideOfs = 1.5f;
constexpr float ResultDelay = 1.5f;
constexpr float CoinLabelDelay = 0.5f;
// The shake is shorter than `GameOverPanelDelay`, so it is over before the game-over panel
// appears.
constexpr float ShakeTime = 0.25f;
constexpr float ShakeStrength = 0.9f;
constexpr int ShakeVibrato = 30;
constexpr float ShakeRandomness = 90;
constexpr float GameOverPanelDelay = 0.8f;
constexpr float MusicDelay = 1.0f;
constexpr float GreatPunchTime = 0.6f;
constexpr float GreatHoldTime = 1.2f;
constexpr float TutorialDelay = 0.3f;
constexpr float CourseLostWait = 0.1f;
// An offset in the camera's local space, turned into a world position by `transformPoint` when the
// effect is requested.
const engine::Vec3 ConfettiRCamOfs{0, 2.5f, 3.5f};

/// First object named `name` in the subtree under `root` (depth first), or nullptr.
engine::GameObject* findBelow(engine::Transform& root, std::string_view name) {
    // Each child is tested before its own subtree, and `root` itself is never tested. With
    // duplicate names the first in this order wins.
    for (engine::Transform* child : root.children()) {
        if (child->gameObject().name() == name) return &child->gameObject();
        if (engine::GameObject* deeper = findBelow(*child, name)) return deeper;
    }
    return nullptr;
}

engine::Ref<engine::Text> textOf(engine::GameObject* obj) {
    // Passes null through, so the result of a failed search can be handed in directly.
    return obj ? obj->getComponent<engine::Text>() : nullptr;
}

void setText(const engine::Ref<engine::Text>& label, std::string_view value) {
    // The countdown calls this every frame while its digits change about once a second; the
    // comparison skips the needless writes.
    if (label && label->text != value) label->text = value;
}

void setShown(const engine::Ref<engine::GameObject>& obj, bool on) {
    if (obj) obj->setActive(on);
}

}  // namespace

void GameManager::reflect(engine::TypeBuilder<GameManager>& t) {
    QUIVER_FIELD(t, GameManager, bgmClip);
    QUIVER_FIELD(t, GameManager, prefabGameStart);
    QUIVER_FIELD(t, GameManager, prefabResult);
    QUIVER_FIELD(t, GameManager, prefabGameOver);
    QUIVER_FIELD(t, GameManager, prefabMarker);
    QUIVER_FIELD(t, GameManager, prefabArrow);
    QUIVER_FIELD(t, GameManager, prefabArrowPierced);
    QUIVER_FIELD(t, GameManager, prefabCoinEff);
    QUIVER_FIELD(t, GameManager, prefabCoin);
    QUIVER_FIELD(t, GameManager, prefabItem);
    QUIVER_FIELD(t, GameManager, prefabExpl);
    QUIVER_FIELD(t, GameManager, cvsMaster);
    QUIVER_FIELD(t, GameManager, IsDebug);
    QUIVER_FIELD(t, GameManager, TouchOp);
    QUIVER_FIELD(t, GameManager, JumpLine);
    QUIVER_FIELD(t, GameManager, TrnsLand);
    QUIVER_FIELD(t, GameManager, BallMngr);
    QUIVER_FIELD(t, GameManager, CharaMngr);
    QUIVER_FIELD(t, GameManager, BallCullZ);
    QUIVER_FIELD(t, GameManager, IsReady);
    QUIVER_FIELD(t, GameManager, IsClear);
    QUIVER_FIELD(t, GameManager, IsPause);
    QUIVER_FIELD(t, GameManager, stageType);
    QUIVER_FIELD(t, GameManager, AimsBow);
    QUIVER_FIELD(t, GameManager, Course);
    QUIVER_FIELD(t, GameManager, gameTimer);
    QUIVER_FIELD(t, GameManager, pickedCoin);
    QUIVER_FIELD(t, GameManager, BowObj);
    QUIVER_FIELD(t, GameManager, BowCtrl);
    QUIVER_FIELD(t, GameManager, MarkerObj);
    QUIVER_FIELD(t, GameManager, TargetMngr);
    QUIVER_FIELD(t, GameManager, EndLineZ);
    QUIVER_FIELD(t, GameManager, SeaHeight);
    QUIVER_FIELD(t, GameManager, GoalHoleBaseY);
    QUIVER_FIELD(t, GameManager, TotalNpc);
    QUIVER_FIELD(t, GameManager, GoalChara);
    QUIVER_FIELD(t, GameManager, txtCoin);
    QUIVER_FIELD(t, GameManager, txtTime);
    QUIVER_FIELD(t, GameManager, imgCoin);
    QUIVER_FIELD(t, GameManager, imgTime);
    QUIVER_FIELD(t, GameManager, canvasText);
    QUIVER_FIELD(t, GameManager, mainCam);
    QUIVER_FIELD(t, GameManager, tutCtrl);
    QUIVER_FIELD(t, GameManager, txtGreat);
    QUIVER_FIELD(t, GameManager, objTxtGreat);
    t.method("GetReady", &GameManager::GetReady);
    t.method("StageEnd", &GameManager::StageEnd);
    t.method("GameOver", &GameManager::GameOver);
    t.method("EndCourse", &GameManager::EndCourse);
    t.method("bgmStart", &GameManager::bgmStart);
    t.method("PickCoin", &GameManager::PickCoin);
    t.method("TextCoinUpdate", &GameManager::TextCoinUpdate);
    t.method("ActivateTouchOp", &GameManager::ActivateTouchOp);
    t.method("DisableJumpLine", &GameManager::DisableJumpLine);
    t.method("CharaGoalIn", &GameManager::CharaGoalIn);
    t.method("ActivateTextGreat", &GameManager::ActivateTextGreat);
    t.method("TutorialDisp", &GameManager::TutorialDisp);
}
QUIVER_REGISTER_COMPONENT(GameManager)

// ---- set-up ----

void GameManager::onStart() {
    engine::World& world = engine().world();
    if (Fade* fade = Fade::Instance()) fade->FadeIn();
    TargetMngr = gameObject().getComponent<TargetManager>();
    Course = world.findObjectOfType<RunnerCourse>();
    // Id -1 has no entry looked up in the stage data; it plays as type 1, the timed kind.
    stageType = GameParameter::StageId == -1 ? 1 : StageData::GetStageInfo(GameParameter::StageId).stgType;

    engine::Vec3 start{0};
    if (engine::GameObject* startPoint = world.findWithTag("Player")) {
        // The position must be read before `placeBow`, which destroys the start object. Without a
        // start object the end line and marker are placed relative to the origin.
        start = startPoint->transform().position();
        placeBow(*startPoint);
    } else {
        engine().log().error("GameManager: the stage has no object tagged \"Player\"; no bow is placed");
    }
    placeEndLine(start);
    // The bow is aimed only in a stage with neither line drawing nor a player's runner; only then
    // is the marker needed.
    AimsBow = !TouchOp && !world.findObjectOfType<PlayerControl>();
    if (AimsBow) placeMarker(start);
    if (prefabGameStart) world.instantiate(*prefabGameStart);

    // The HUD must be found before it is laid out: `setText` and `setShown` silently skip empty
    // references.
    findHud();
    showHudLayout();
    canvasText = world.find("CanvasText");
    const engine::GameObject* sea = world.find("PlaneSea");
    // Without a sea object the height falls back to -20.
    SeaHeight = sea ? sea->transform().position().y : -20.0f;
    mainCam = engine::Camera::main();
    engine().service<engine::AnalyticsService>().levelStart(levelText());
}

void GameManager::placeBow(engine::GameObject& start) {
    std::string error;
    const engine::TemplateRef bow = engine().assets().loadTemplate(BowPath, error);
    if (!bow) {
        engine().log().error("GameManager: " + error);
    } else {
        BowObj = &engine().world().instantiate(*bow,
                                               engine::Pose{start.transform().position(), engine::kIdentity});
        BowCtrl = BowObj->getComponent<BowControl>();
    }
    // The start object only marks the spot, so it goes even when the bow could not be loaded. In
    // that case `BowObj` and `BowCtrl` stay empty, and later users must test them.
    engine().world().destroy(start);
}

void GameManager::placeMarker(engine::Vec3 start) {
    if (!prefabMarker) {
        engine().log().error("GameManager: prefabMarker is not set; the stage has no aim marker");
        return;
    }
    MarkerObj = &engine().world().instantiate(
        *prefabMarker, engine::Pose{{start.x, 0.01f, start.z + 10}, engine::kIdentity});
}

void GameManager::placeEndLine(engine::Vec3 start) {
    // Set before the search, so `EndLineZ` is valid even in a stage without an end-line object.
    EndLineZ = start.z + EndLineZOfs;
    engine::GameObject* endLine = engine().world().findWithTag("EndLine");
    if (!endLine) {
        engine().log().error("GameManager: the stage has no object tagged \"EndLine\"");
        return;
    }
    // Across the course at the bow's feet, whatever the start point's X and Y.
    endLine->transform().setPosition({0, 0, EndLineZ});
}

void GameManager::findHud() {
    // A canvas or "TextGreat" object set beforehand takes precedence over the search by name.
    if (!cvsMaster) cvsMaster = engine().world().find("MasterCanvas");
    if (!cvsMaster) {
        engine().log().error("GameManager: the stage has no object named \"MasterCanvas\"; no HUD");
        return;
    }
    engine::Transform& hud = cvsMaster->transform();
    txtCoin = textOf(findBelow(hud, "TextCoin"));
    imgCoin = findBelow(hud, "ImgCoin");
    txtTime = textOf(findBelow(hud, "TextTime"));
    imgTime = findBelow(hud, "ImgTime");
    if (!objTxtGreat) objTxtGreat = findBelow(hud, "TextGreat");
    if (!txtGreat) txtGreat = textOf(objTxtGreat.get());
}

void GameManager::showHudLayout() {
    if (stageType == BonusStageType) {
        setText(txtCoin, "0");
        setText(txtTime, std::to_string(static_cast<int>(TimeLim)));
        // On a timed course the coin counter stays hidden until play begins; `onUpdate` then shows
        // it with the wallet's amount.
        if (Course) showHudCoin(false);
        return;
    }
    setShown(imgCoin, false);
    setText(txtCoin, "");
    setShown(imgTime, false);
    setText(txtTime, "");
}

void GameManager::showHudCoin(bool on) {
    setShown(imgCoin, on);
    if (txtCoin) txtCoin->gameObject().setActive(on);
}

// A runner course has no coins to pick: its HUD counter is the wallet the stars pay into.
void GameManager::showWallet() {
    // Without a save manager the label keeps its present text.
    if (const SaveManager* save = SaveManager::Instance()) TextCoinUpdate(save->Coins);
}

std::string GameManager::levelText() const { return std::to_string(GameParameter::StageId); }

// ---- the clock ----

void GameManager::onUpdate() {
    // `IsClear` means the stage is over, won or lost. Returning here keeps the clock from ending
    // it a second time.
    if (!IsReady || IsClear) return;
    gameTimer += engine().time().deltaTime();
    if (Course) {
        // The icon's own active state serves as the "not yet shown" flag, so the wallet is written
        // once at the start of play and not each frame.
        if (imgCoin && !imgCoin->activeSelf()) {
            showWallet();
            showHudCoin(true);
        }
        // A decided course ends before the countdown is looked at, so its result does not depend
        // on the stage type.
        if (Course->IsDecided()) {
            EndCourse();
            return;
        }
    }
    if (stageType != BonusStageType) return;
    // With 9.7 seconds left the label reads 9. It reads 0 through the whole last second, so the
    // end is judged by `gameTimer` below and not by this number.
    const int left = static_cast<int>(TimeLim - gameTimer);  // truncation toward zero
    // Twelve characters hold the longest `int`, "-2147483648", with its terminator.
    char digits[12];
    std::snprintf(digits, sizeof digits, "%d", left);
    setText(txtTime, digits);
    if (gameTimer < TimeLim) return;
    if (Course)
        EndCourse();
    else
        StageEnd();
}

// ---- stage operations ----

void GameManager::GetReady() {
    // The clock here and the stroke reading in `TouchOperate` both wait for this flag.
    IsReady = true;
    bgmStart();
}

void GameManager::bgmStart() {
    if (!bgmClip) return;
    if (BgmController* bgm = BgmController::Instance()) bgm->Play(bgmClip, MusicDelay);
}

void GameManager::EndCourse() {
    // May be called from outside as well as by the clock, so a stage already over or without a
    // course is ignored.
    if (IsClear || !Course) return;
    // A single star is enough to win, also when the time ran out; with none the course is lost.
    if (Course->Stars() > 0)
        StageEnd();
    else
        GameOver(CourseLostWait);
}

void GameManager::StageEnd() {
    // There is no test of `IsClear` here, so callers must make it first, as `onUpdate` and
    // `EndCourse` do. A second call would pay again and start a second result sequence.
    IsClear = true;
    Vibration::Clear();
    if (Course) {
        if (!IsDebug) Course->Reward();
        // Must follow `Reward`, so that the counter shows the wallet after the payout. A debug run
        // pays nothing and shows the unchanged amount.
        showWallet();
    } else if (!IsDebug && GameParameter::StageId != -1) {
        rewardClear();
    }
    startRoutine(resultSequence());
}

void GameManager::rewardClear() {
    if (SaveManager* save = SaveManager::Instance()) {
        save->AddCoins(GameParameter::StgClearCoin);
        save->ClearStageId = GameParameter::StageId;
        // Saved after both changes, so the coins and the cleared stage are written together.
        save->SaveAllData();
    }
    engine().service<engine::AnalyticsService>().levelFinish(true, ClearScore, levelText());
}

engine::Routine GameManager::resultSequence() {
    EffectManager* fx = EffectManager::Instance();
    if (fx && BowObj) {
        const engine::Vec3 bow = BowObj->transform().position();
        const engine::Quat up = engine::fromEuler({-90, 0, 0});
        fx->Request(EffectManager::ID::ConfettiC, {bow.x + ConfettiSideOfs, 0, bow.z}, up);
        fx->Request(EffectManager::ID::ConfettiC, {bow.x - ConfettiSideOfs, 0, bow.z}, up);
    }
    co_await engine::waitSeconds(ResultDelay);
    // Looked up again because the manager may have changed or gone during the wait; the pointer
    // from before must not be reused.
    fx = EffectManager::Instance();
    if (fx && mainCam) {
        const engine::Transform& cam = mainCam->transform();
        fx->Request(EffectManager::ID::ConfettiR, cam.transformPoint(ConfettiRCamOfs),
                    engine::fromEuler({0, cam.eulerAngles().y, 0}));
    }
    if (!prefabResult) co_return;
    engine::GameObject& panel = engine().world().instantiate(*prefabResult);
    // Before the panel's own first frame: this call picks the cleared layout.
    if (ResultControl* result = panel.getComponentInChildren<ResultControl>(true)) result->SetRate(1);
}

void GameManager::GameOver(float wait) {
    // The first outcome wins: several targets may reach the end line, and a loss after a win must
    // change nothing.
    if (IsClear) return;
    IsClear = true;
    Vibration::GameOver();
    engine().service<engine::AnalyticsService>().levelFinish(false, 0, levelText());
    startRoutine(gameOverSequence(wait));
}

engine::Routine GameManager::gameOverSequence(float wait) {
    // The wait belongs to the caller's reason for losing. A lost course waits 0.1 seconds before
    // the shake and another 0.8 before the panel, 0.9 in all.
    co_await engine::waitSeconds(wait);
    if (mainCam) {
        engine().service<engine::TweenSystem>().shakePosition(mainCam->gameObject(), ShakeTime, ShakeStrength,
                                                              ShakeVibrato, ShakeRandomness, false, false);
    }
    co_await engine::waitSeconds(GameOverPanelDelay);
    if (prefabGameOver) engine().world().instantiate(*prefabGameOver);
}

// ---- HUD and feedback ----

void GameManager::PickCoin() {
    ++pickedCoin;
    // The count goes along by value, so each label update shows the total at its own pick. Coins
    // picked at 0.0 and 0.2 seconds show 1 at 0.5 and 2 at 0.7, although `pickedCoin` is already 2
    // at 0.2.
    startRoutine(coinLabelLater(pickedCoin));
}

engine::Routine GameManager::coinLabelLater(int coin) {
    co_await engine::waitSeconds(CoinLabelDelay);
    TextCoinUpdate(coin);
}

void GameManager::TextCoinUpdate(int coin) {
    char digits[12];
    std::snprintf(digits, sizeof digits, "%d", coin);
    setText(txtCoin, digits);
}

void GameManager::RequestCoinEff(engine::Vec3 pos3d) {
    if (!mainCam) return;
    const engine::Vec3 screen = mainCam->worldToScreenPoint(pos3d);
    engine::GameObject* coin =
        ObjectPool::instance()->GetPooledObject(prefabCoinEff, {0, 0, 0}, engine::kIdentity);
    if (!coin) return;
    if (canvasText) coin->transform().setParent(&canvasText->transform(), true);
    if (CoinEffControl* eff = coin->getComponent<CoinEffControl>()) eff->Restart({screen.x, screen.y, 0});
}

void GameManager::ActivateTouchOp(bool val) {
    if (TouchOp)
        TouchOp->setEnabled(val);
    else
        ContentReport::Fault(*this, "TouchOp is not set", "line drawing cannot be switched off or on");
}

void GameManager::DisableJumpLine() { setShown(JumpLine, false); }

void GameManager::CharaGoalIn() {
    ++GoalChara;
    // Tests for exactly 1, so the jump line is hidden at the first arrival and later runners do
    // not touch it again.
    if (GoalChara == 1) DisableJumpLine();
}

void GameManager::ActivateTextGreat(int level) {
    if (!objTxtGreat) return;
    objTxtGreat->setActive(true);
    // Only level 1 writes a text; any other level shows the label with the text it already has.
    if (level == 1) setText(txtGreat, "GOOD!");
    engine().service<engine::TweenSystem>().punchScale(*objTxtGreat, engine::Vec3(1), GreatPunchTime, 10, 1);
    startRoutine(textGreatSequence());
}

engine::Routine GameManager::textGreatSequence() {
    // The label stays for the punch and the hold together, 0.6 + 1.2 = 1.8 seconds from the call.
    co_await engine::waitSeconds(GreatPunchTime + GreatHoldTime);
    setShown(objTxtGreat, false);
}

void GameManager::TutorialDisp() {
    if (tutCtrl) startRoutine(tutorialLater());
}

engine::Routine GameManager::tutorialLater() {
    // Counts real seconds, so the explanation does not depend on the speed of game time.
    co_await engine::waitRealSeconds(TutorialDelay);
    // Tested again because the tutorial object may have gone during the wait.
    if (tutCtrl) tutCtrl->DispExplainJump(true);
}

}  // namespace game
