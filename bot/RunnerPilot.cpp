/*
 * Plays a runner course with one finger, a step at each call of `play`. After refreshing the
 * snapshot it either steers with a held stick or draws lines. Drawing is spread over frames:
 * strokeStep_ is -1 when idle and counts up during a stroke, and pause_ keeps strokes apart.
 * LinePlanner offers lines in order of score, and strokeFor turns a plan into a stroke only if
 * both ends can be touched on the screen.
 */
#include "bot/RunnerPilot.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/chara/PlayerControl.h"
#include "game/lines/TouchOperate.h"
#include "game/stage/GameManager.h"

namespace bot {

namespace {

/// How far past the next lane's centre the drag ends: beyond the length at
/// which the stroke snaps to a full line, and close enough to keep an outer
/// lane's stroke on the screen.
constexpr float DragPast = 0.15f;
/// Screen margins kept free: the edges, and the HUD along the top.
constexpr float EdgeMargin = 15.0f;
constexpr float HudHeight = 200.0f;
/// Where the bot puts its thumb down for the stick, as a share of the screen.
constexpr float StickX = 0.5f, StickY = 0.3f;

}  // namespace

bool RunnerPilot::playsCourse(const game::GameManager& gm) const {
    const game::TouchOperate* touch = gm.TouchOp.get();
    // With drawing switched off, the course still counts as playable when the world holds a
    // PlayerControl.
    if (touch && touch->enabled() && touch->gameObject().activeInHierarchy()) return true;
    return engine_.world().findObjectOfType<game::PlayerControl>() != nullptr;
}

// The finger itself is not touched here; if it is still down on a line course, the next drawLines
// lifts it before starting anything new.
void RunnerPilot::reset() {
    reader_.reset();
    strokeStep_ = -1;
    pause_ = 0;
    strokes_ = 0;
}

void RunnerPilot::play(game::GameManager& gm, Finger& finger) {
    reader_.read(engine_, gm, course_);
    if (course_.stick.present) {
        steer(finger);
        return;
    }
    drawLines(gm, finger);
}

// ---- lines ----

void RunnerPilot::drawLines(game::GameManager& gm, Finger& finger) {
    // Unscaled time makes the pause last equally long whatever the game's time scale.
    pause_ = std::max(0.0f, pause_ - engine_.time().unscaledDeltaTime());
    // A stroke whose finger was lifted meanwhile (drawing was switched off) is over.
    if (strokeStep_ >= 0 && !finger.isDown()) strokeStep_ = -1;
    const engine::Camera* cam = engine::Camera::main();
    if (strokeStep_ >= 0) {
        // The press was step 0. With StrokeFrames at 10, step 3 would put the finger 0.3 of the
        // way along, step 10 on the end, and step 11 would lift it.
        ++strokeStep_;
        if (strokeStep_ <= StrokeFrames) {
            if (cam) {
                // Both ends are projected again at each step, so the drag keeps to its world
                // points when the camera moves.
                const engine::Vec2 from = screenPoint(*cam, stroke_.from), to = screenPoint(*cam, stroke_.to);
                const float t = static_cast<float>(strokeStep_) / StrokeFrames;
                finger.moveTo(from + (to - from) * t);
            }
        } else {
            finger.lift();
            strokeStep_ = -1;
            pause_ = StrokePause;
            ++strokes_;
        }
        return;
    }
    // A finger that is down without a stroke is left over from something else, such as a reset. It
    // goes up first, and a new press waits for a later call.
    if (finger.isDown()) {
        finger.lift();
        return;
    }
    if (pause_ > 0 || !cam) return;
    linePlanner_.plan(course_, plans_);
    // The best plan may be impossible to draw from this view, so the next ones are tried in turn;
    // the first that passes starts the only stroke of this call.
    for (const LinePlan& plan : plans_) {
        if (std::optional<Stroke> s = strokeFor(gm, *cam, plan)) {
            stroke_ = *s;
            strokeStep_ = 0;
            finger.press(screenPoint(*cam, stroke_.from));
            return;
        }
    }
}

bool RunnerPilot::onScreen(engine::Vec3 screen) const {
    const engine::Screen& s = engine_.service<engine::Screen>();
    // A point behind the camera can still project inside the screen, so its depth must be
    // positive. Y grows upwards, so the HUD comes off the top: on a screen 1920 high, y must stay
    // below 1720.
    return screen.z > 0 && screen.x > EdgeMargin && screen.x < static_cast<float>(s.width()) - EdgeMargin &&
           screen.y > EdgeMargin && screen.y < static_cast<float>(s.height()) - HudHeight;
}

std::optional<RunnerPilot::Stroke> RunnerPilot::strokeFor(const game::GameManager& gm,
                                                          const engine::Camera& cam,
                                                          const LinePlan& plan) const {
    const float side = plan.toX > plan.fromX ? 1.0f : -1.0f;
    const engine::Vec3 start{plan.fromX, plan.y, plan.z};
    // `side` carries the drag beyond the far lane's centre in either direction: from lane 0 to
    // lane -2 it ends at -2.15.
    const engine::Vec3 end{plan.toX + side * DragPast, plan.y, plan.z};
    if (!onScreen(cam.worldToScreenPoint(start)) || !onScreen(cam.worldToScreenPoint(end)))
        return std::nullopt;
    const engine::Vec2 from = screenPoint(cam, start), to = screenPoint(cam, end);
    engine::UiSystem& ui = engine_.service<engine::UiSystem>();
    if (ui.isPointerOverUi(from) || ui.isPointerOverUi(to)) return std::nullopt;
    const game::TouchOperate* touch = gm.TouchOp.get();
    if (!touch || !touch->isAbleToDraw(start)) return std::nullopt;
    // What the finger would touch: the lane at the press, the ground past the next lane at the lift.
    engine::PhysicsWorld& physics = engine_.service<engine::PhysicsWorld>();
    const engine::Ray pressRay = cam.screenPointToRay(from);
    const auto lane = physics.raycast(pressRay.origin, pressRay.direction, game::TouchOperate::RayLength,
                                      static_cast<unsigned>(touch->lineLayer), engine::QueryTriggers::Ignore);
    // Another lane may cover the planned one in this view, so the object hit must be centred
    // within 0.1 of the lane the stroke starts on.
    if (!lane || std::abs(lane->collider->gameObject().transform().position().x - plan.fromX) > 0.1f)
        return std::nullopt;
    const engine::Ray liftRay = cam.screenPointToRay(to);
    const auto ground =
        physics.raycast(liftRay.origin, liftRay.direction, game::TouchOperate::RayLength,
                        static_cast<unsigned>(touch->grndLayer), engine::QueryTriggers::Ignore);
    // Multiplying by `side` lets one test serve both directions: from 0 to a hit at -2.15 the
    // length is -1 * -2.15 = 2.15, which must exceed JudgeLength.
    if (!ground || side * (ground->point.x - plan.fromX) <= game::TouchOperate::JudgeLength)
        return std::nullopt;
    return Stroke{start, end};
}

engine::Vec2 RunnerPilot::screenPoint(const engine::Camera& cam, engine::Vec3 world) {
    const engine::Vec3 p = cam.worldToScreenPoint(world);
    return {p.x, p.y};
}

// ---- the stick ----

void RunnerPilot::steer(Finger& finger) {
    const engine::Screen& s = engine_.service<engine::Screen>();
    const engine::Camera* cam = engine::Camera::main();
    const game::PlayerControl* player = engine_.world().findObjectOfType<game::PlayerControl>();
    const engine::FloatingJoystick* stick = player ? player->stick.get() : nullptr;
    if (!cam || !stick || !stick->background) return;
    // The first call only presses, which fixes the centre that later moves are measured from;
    // steering starts with the next call.
    if (!finger.isDown()) {
        stickCentre_ = {StickX * static_cast<float>(s.width()), StickY * static_cast<float>(s.height())};
        finger.press(stickCentre_);
        return;
    }
    // The stick's world direction as the screen shows it.
    const engine::Vec2 want = stickPlanner_.steer(course_.stick);
    const engine::Vec3 here = cam->worldToScreenPoint(course_.stick.position);
    const engine::Vec3 there =
        cam->worldToScreenPoint(course_.stick.position + engine::Vec3(want.x, 0, want.y));
    engine::Vec2 onScreenWay(there.x - here.x, there.y - here.y);
    const float length = glm::length(onScreenWay);
    // Projection gives the direction on the screen but distorts the length, so the length of
    // `want` is put back: 0.5 shown as 40 pixels becomes 0.5 again. A way too short to have a
    // direction is not scaled, which avoids dividing by zero and leaves the finger practically at
    // the centre.
    if (length > 1e-3f) onScreenWay *= glm::length(want) / length;
    const engine::RectTransform& bg = *stick->background;
    // Half the background's scaled width is the full throw: width 200 at scale 1.5 gives 150, so a
    // `want` of length 0.5 moves the finger 75 from the centre.
    const float radius = 0.5f * bg.size().x * bg.transform().lossyScale().x;
    finger.moveTo(stickCentre_ + onScreenWay * radius);
}

}  // namespace bot
