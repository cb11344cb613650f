#include "bot/Autoplay.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/balls/BallManager.h"
#include "game/bow/BowControl.h"
#include "game/bow/MarkerControl.h"
#include "game/core/GameParameter.h"
#include "game/core/SaveManager.h"
#include "game/flow/Fade.h"
#include "game/flow/GameOverControl.h"
#include "game/flow/GameStartControl.h"
#include "game/flow/ResultControl.h"
#include "game/flow/RunnerSelectControl.h"
#include "game/stage/GameManager.h"
#include "game/stage/RunnerCourse.h"

namespace bot {

namespace {

/// Real seconds a person takes to see a new screen before touching it.
constexpr float LookTime = 0.8f;
/// Pause after a tap on a panel, for the panel to update.
constexpr float TapPause = 0.4f;
/// Real seconds to wait for the scene change after tapping "Next" or retry.
constexpr float LeaveTimeout = 3.0f;
/// Seconds after the end of a stage by which its panel must have appeared.
constexpr float PanelTimeout = 15.0f;
/// Real seconds without a stage scene after which the run is stuck.
constexpr float StageTimeout = 30.0f;
/// Fastest finger: pixels per frame.
constexpr float MaxSwipeStep = 40.0f;
/// How close the marker must come to where the shot needs it, world units.
constexpr float TargetTolerance = 0.1f;
constexpr float CoinTolerance = 0.15f;
constexpr float BarrelTolerance = 0.2f;
/// Seconds of swiping after which the bot shoots from where the marker is.
constexpr float AimTimeout = 2.5f;
/// Seconds an arrow's result stays pending after its planned arrival.
constexpr float HitGrace = 0.35f;
constexpr float EdgeMargin = 40.0f;
/// Seconds the screenshot waits for a swipe in progress.
constexpr float ScreenshotPatience = 3.0f;

}  // namespace

Autoplay::Autoplay(engine::Engine& engine, Settings settings)
    : engine_(engine), settings_(settings), runner_(engine), finger_(engine.input()) {
    pending_.reserve(32);
    hits_.reserve(16);
}

bool Autoplay::levelsPlayed() const {
    return settings_.levels > 0 && static_cast<long>(results_.size()) >= settings_.levels;
}

bool Autoplay::finished() const {
    return stuck_ || coursesPlayedThrough_ || (levelsPlayed() && panelSeconds_ >= LookTime);
}

int Autoplay::currentLevel() { return game::GameParameter::StageId + 1; }

bool Autoplay::takeScreenshotCue() {
    if (!cueDue_) return false;
    cueDue_ = false;
    return true;
}

std::string Autoplay::describe(const LevelResult& r) {
    const char* outcome = r.outcome == Outcome::Cleared ? "cleared"
                          : r.outcome == Outcome::Lost  ? "lost"
                                                        : "stuck";
    const CourseOutcome& c = r.course;
    std::string text;
    if (c.name.empty()) {
        text = "level " + std::to_string(r.level);
    } else {
        text = "course ";
        if (c.number > 0) text += std::to_string(c.number) + " ";
        text += "\"" + c.name + "\"";
    }
    char line[160];
    std::snprintf(line, sizeof line, "  %-8s  %-7s  %5.1f s", r.scene.c_str(), outcome, r.playSeconds);
    text += line;
    if (!c.name.empty()) {
        text += "  " + c.count + "  ";
        text += c.reason.empty() ? std::to_string(c.stars) + (c.stars == 1 ? " star" : " stars")
                                 : "\"" + c.reason + "\"";
    }
    text += "  coins " + std::to_string(r.coins);
    if (r.pickedCoins > 0) text += "  picked " + std::to_string(r.pickedCoins);
    if (r.strokes > 0) text += "  strokes " + std::to_string(r.strokes);
    if (r.ballsInGoal > 0) text += "  balls in goal " + std::to_string(r.ballsInGoal);
    return text;
}

void Autoplay::beforeFrame() {
    const float dt = engine_.time().unscaledDeltaTime();
    waitSeconds_ = std::max(0.0f, waitSeconds_ - dt);
    if (liftNext_) {
        liftNext_ = false;
        finger_.lift();
        return;
    }
    if (finished()) {
        if (finger_.isDown()) finger_.lift();
        return;
    }
    game::GameManager* gm = gm_.get();
    if (!gm) {
        gm = engine_.world().findObjectOfType<game::GameManager>();
        if (!gm) {
            if (finger_.isDown()) finger_.lift();  // between scenes
            waitForStage(dt);
            return;
        }
        startLevel(*gm);
    }
    if (!gm->IsReady) {
        onStartPanel();
    } else if (!gm->IsClear) {
        onPlay(*gm);
    } else {
        onEnded(*gm);
    }
}

void Autoplay::waitForStage(float dt) {
    // The last course's result panel leads to the course list: the runner
    // courses are played through, and a run with no level count ends there.
    if (!results_.empty() && engine_.world().findObjectOfType<game::RunnerSelectControl>()) {
        coursesPlayedThrough_ = true;
        return;
    }
    idleSeconds_ += dt;
    if (idleSeconds_ <= StageTimeout) return;
    // No stage came up (a scene that does not load): the run cannot go on.
    LevelResult r;
    r.level = currentLevel();
    r.scene = engine_.world().activeSceneName();
    r.outcome = Outcome::Stuck;
    results_.push_back(std::move(r));
    stuck_ = true;
}

void Autoplay::startLevel(game::GameManager& gm) {
    gm_ = &gm;
    idleSeconds_ = 0;
    reader_.reset();
    runner_.reset();
    pending_.clear();
    shot_ = {};
    levelRecorded_ = leaveTapped_ = cueDue_ = cueGiven_ = false;
    panelSeconds_ = endSeconds_ = aimSeconds_ = 0;
    waitSeconds_ = LookTime;
}

// ---- start panel ----

bool Autoplay::fadeRunning() const {
    const game::Fade* fade = engine_.world().findObjectOfType<game::Fade>();
    return fade && fade->status != game::Fade::eFade::None;
}

void Autoplay::onStartPanel() {
    if (waitSeconds_ > 0 || fadeRunning()) return;
    const game::GameStartControl* panel = engine_.world().findObjectOfType<game::GameStartControl>();
    if (!panel) return;
    if (settings_.buyUpgrades) {
        if (engine::GameObject* button = upgradeToBuy(*panel)) {
            if (std::optional<engine::Vec2> p = tapPoint(*button)) {
                tap(*p);
                waitSeconds_ = TapPause;
                return;
            }
        }
    }
    if (std::optional<engine::Vec2> p = emptyPoint()) {
        tap(*p);
        waitSeconds_ = TapPause;
    }
}

engine::GameObject* Autoplay::upgradeToBuy(const game::GameStartControl& panel) const {
    const game::SaveManager* save = engine_.world().findObjectOfType<game::SaveManager>();
    if (!save) return nullptr;
    // Only what the coins pay for: a button left showing after the other
    // upgrade was bought may no longer be affordable.
    auto offered = [&](engine::GameObject* button, int level) -> engine::GameObject* {
        const bool shown = button && button->activeInHierarchy();
        return shown && save->Coins >= game::GameStartControl::LevelUpCost(level) ? button : nullptr;
    };
    engine::GameObject* num = offered(panel.btnLvNum.get(), save->LvArrowNum);
    engine::GameObject* intvl = offered(panel.btnLvIntvl.get(), save->LvArrowIntvl);
    if (num && intvl) return save->LvArrowIntvl < save->LvArrowNum ? intvl : num;  // the cheaper one
    return num ? num : intvl;
}

// ---- play ----

void Autoplay::onPlay(game::GameManager& gm) {
    const bool runnerCourse = runner_.playsCourse(gm);
    // The picture is best mid-swipe, with the marker and the flight path
    // showing, or with a line being drawn or the stick held.
    const bool aiming = finger_.isDown() && (aimSeconds_ > 0.05f || runnerCourse);
    if (!cueGiven_ && gm.gameTimer >= settings_.screenshotAfter &&
        (aiming || gm.gameTimer >= settings_.screenshotAfter + ScreenshotPatience))
        cueDue_ = cueGiven_ = true;
    if (gm.gameTimer > settings_.giveUpAfter) {
        if (finger_.isDown()) finger_.lift();
        recordEnd(gm, Outcome::Stuck);
        stuck_ = true;
        return;
    }
    if (runnerCourse) {
        // A paused game (a tutorial) takes no stroke; the finger waits.
        if (engine_.time().timeScale() != 0) runner_.play(gm, finger_);
        return;
    }
    const engine::GameObject* markerObj = gm.MarkerObj.get();
    const game::MarkerControl* marker = markerObj ? markerObj->getComponent<game::MarkerControl>() : nullptr;
    if (marker) aim(gm, *marker);
}

void Autoplay::aim(game::GameManager& gm, const game::MarkerControl& marker) {
    const game::BowControl* bow = gm.BowCtrl.get();
    // A paused game (a tutorial) takes no swipe; the finger waits.
    if (!bow || engine_.time().timeScale() == 0) return;
    if (!bow->IsReady() || bow->interval > 0 || bow->reqShoot) return;
    if (finger_.isDown() && !marker.IsTouched()) {
        finger_.lift();  // the press came before the bow was ready: press again
        return;
    }
    if (!reader_.read(engine_, gm, course_)) return;
    applyPending();
    const engine::Vec3 m = marker.transform().position();
    const engine::Vec2 markerXZ(m.x, m.z);
    shot_ = planner_.plan(course_, shot_);
    if (!finger_.isDown()) {
        if (!shot_.valid()) return;
        aimSeconds_ = 0;
        startSwipe(marker, markerXZ);
        return;
    }
    aimSeconds_ += engine_.time().unscaledDeltaTime();
    if (!shot_.valid()) {
        if (aimSeconds_ > AimTimeout) release();
        return;
    }
    const float tolerance = shot_.kind == Shot::Kind::Barrel ? BarrelTolerance
                            : shot_.kind == Shot::Kind::Coin ? CoinTolerance
                                                             : TargetTolerance;
    if (glm::length(shot_.marker - markerXZ) <= tolerance || aimSeconds_ > AimTimeout) {
        release();
        return;
    }
    swipeTowards(marker, markerXZ);
}

void Autoplay::applyPending() {
    const double now = engine_.time().time();
    std::erase_if(pending_, [now](const Pending& p) { return p.until < now; });
    for (const Pending& p : pending_) {
        for (TargetState& t : course_.targets)
            if (t.id == p.id) t.lifeLeft -= p.hits;
        std::erase_if(course_.barrels, [&p](const BarrelState& b) { return b.id == p.id; });
        std::erase_if(course_.coins, [&p](const CoinState& c) { return c.id == p.id; });
    }
}

engine::Vec2 Autoplay::swipeFor(const game::MarkerControl& marker, engine::Vec2 world) const {
    // The marker turns the swipe by the camera's heading and moves
    // MoveSpeed x PixelRatio x frame time units per pixel.
    const float yaw = marker.trnsCamera ? marker.trnsCamera->localEulerAngles().y : 0.0f;
    const engine::Vec3 local = engine::angleAxis(-yaw, engine::kUp) * engine::Vec3(world.x, 0, world.y);
    const float dt = std::max(engine_.time().deltaTime(), 1.0f / 240);
    const float perPixel = game::MarkerControl::MoveSpeed * game::MarkerControl::PixelRatio * dt;
    return engine::Vec2(local.x, local.z) / perPixel;
}

void Autoplay::startSwipe(const game::MarkerControl& marker, engine::Vec2 markerXZ) {
    // Start where the whole swipe fits on the screen.
    const engine::Vec2 size = screenSize();
    const engine::Vec2 travel = swipeFor(marker, shot_.marker - markerXZ);
    const engine::Vec2 lo(EdgeMargin), hi = size - EdgeMargin;
    engine::Vec2 start = glm::clamp(size * 0.5f - travel * 0.5f, lo, hi);
    for (int i = 0; i < 8 && overUi(start); ++i)
        start.y = std::clamp(start.y + (i % 2 ? -1 : 1) * 60.0f * (i + 1), lo.y, hi.y);
    finger_.press(start);
}

void Autoplay::swipeTowards(const game::MarkerControl& marker, engine::Vec2 markerXZ) {
    const engine::Vec2 travel = swipeFor(marker, shot_.marker - markerXZ);
    const float length = glm::length(travel);
    if (length < 1e-3f) return;
    // Moves of a pixel or less do not count: the last nudge is just over it.
    const float step = std::clamp(length, game::MarkerControl::DeadZone + 0.05f, MaxSwipeStep);
    const engine::Vec2 next =
        glm::clamp(finger_.position() + travel / length * step, engine::Vec2(1), screenSize() - 1.0f);
    if (glm::length(next - finger_.position()) <= game::MarkerControl::DeadZone) {
        release();  // the finger is at the screen's edge: shoot from here
        return;
    }
    finger_.moveTo(next);
}

void Autoplay::release() {
    const double now = engine_.time().time();
    if (shot_.valid()) pending_.push_back({shot_.id, shot_.hits, now + shot_.arrival + HitGrace});
    shot_ = {};
    finger_.lift();
}

// ---- end of a stage ----

void Autoplay::onEnded(game::GameManager& gm) {
    const float dt = engine_.time().unscaledDeltaTime();
    if (finger_.isDown()) {
        finger_.lift();
        return;
    }
    const game::ResultControl* result = engine_.world().findObjectOfType<game::ResultControl>();
    game::GameOverControl* gameOver = engine_.world().findObjectOfType<game::GameOverControl>();
    if (!levelRecorded_) {
        endSeconds_ += dt;
        if (result) {
            recordEnd(gm, Outcome::Cleared);
        } else if (gameOver) {
            recordEnd(gm, Outcome::Lost);
        } else if (endSeconds_ > PanelTimeout) {
            recordEnd(gm, Outcome::Stuck);
            stuck_ = true;
        }
        return;
    }
    panelSeconds_ += dt;
    if (levelsPlayed() || panelSeconds_ < LookTime || fadeRunning()) return;
    if (leaveTapped_ && panelSeconds_ < LookTime + LeaveTimeout) return;
    engine::GameObject* button = result     ? result->btnNext.get()
                                 : gameOver ? retryButton(gameOver->gameObject())
                                            : nullptr;
    if (!button || !button->activeInHierarchy()) return;
    if (std::optional<engine::Vec2> p = tapPoint(*button)) {
        tap(*p);
        leaveTapped_ = true;
        panelSeconds_ = LookTime;
    }
}

void Autoplay::recordEnd(game::GameManager& gm, Outcome outcome) {
    LevelResult r;
    r.level = currentLevel();
    r.scene = engine_.world().activeSceneName();
    r.outcome = outcome;
    r.playSeconds = gm.gameTimer;
    const game::SaveManager* save = engine_.world().findObjectOfType<game::SaveManager>();
    r.coins = save ? save->Coins : 0;
    r.pickedCoins = gm.pickedCoin;
    r.strokes = runner_.strokes();
    if (const game::BallManager* balls = gm.BallMngr.get()) r.ballsInGoal = balls->GoalInNum;
    r.course = courseOutcome(gm);
    results_.push_back(std::move(r));
    levelRecorded_ = true;
    panelSeconds_ = 0;
    if (!cueGiven_) cueDue_ = cueGiven_ = true;
}

Autoplay::CourseOutcome Autoplay::courseOutcome(const game::GameManager& gm) {
    const game::RunnerCourse* course = gm.Course.get();
    if (!course) return {};
    const int stars = course->Stars();
    return {.number = course->CourseNo() + 1,
            .name = course->courseName,
            .count = course->CountText(),
            .stars = stars,
            .reason = stars > 0 ? "" : course->Reason()};
}

engine::GameObject* Autoplay::retryButton(engine::GameObject& panel) const {
    if (const engine::Button* button = panel.getComponent<engine::Button>()) {
        for (const engine::MethodBinding& b : button->onClick)
            if (b.method && b.method->name == "Retry") return &panel;
    }
    for (engine::Transform* child : panel.transform().children()) {
        if (engine::GameObject* found = retryButton(child->gameObject())) return found;
    }
    return nullptr;
}

// ---- looking at the screen ----

std::optional<engine::Vec2> Autoplay::emptyPoint() {
    static constexpr std::array<engine::Vec2, 6> Spots{
        {{0.5f, 0.6f}, {0.5f, 0.75f}, {0.5f, 0.25f}, {0.2f, 0.6f}, {0.8f, 0.6f}, {0.5f, 0.1f}}};
    const engine::Vec2 size = screenSize();
    for (const engine::Vec2 spot : Spots) {
        if (!overUi(spot * size)) return spot * size;
    }
    return std::nullopt;
}

std::optional<engine::Vec2> Autoplay::tapPoint(const engine::GameObject& button) {
    const engine::RectTransform* rect = button.getComponent<engine::RectTransform>();
    if (!rect) return std::nullopt;
    engine::Vec3 corners[4];
    rect->screenCorners(corners);
    const engine::Vec3 centre = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
    const engine::Vec2 p(centre.x, centre.y);
    // Only where the button itself (or its label) is the topmost thing.
    engine_.service<engine::UiSystem>().raycast(p, hits_);
    if (hits_.empty()) return std::nullopt;
    for (const engine::Transform* t = &hits_.front()->transform(); t; t = t->parent()) {
        if (t == &button.transform()) return p;
    }
    return std::nullopt;
}

bool Autoplay::overUi(engine::Vec2 p) { return engine_.service<engine::UiSystem>().isPointerOverUi(p); }

engine::Vec2 Autoplay::screenSize() const {
    const engine::Screen& screen = engine_.service<engine::Screen>();
    return {static_cast<float>(screen.width()), static_cast<float>(screen.height())};
}

void Autoplay::tap(engine::Vec2 p) {
    finger_.press(p);
    liftNext_ = true;
}

}  // namespace bot
