/*
 * Runs one line from stroke to live link and back to the pool. A drawn line is readied by
 * `Restart`, stretched from outside, and judged by `Decide`, which either makes it live or
 * deactivates it; a scene-placed line goes live in `onStart`. `isGenerated` is the state
 * everything hangs on: it opens the end points to runners, starts the life timer and tells
 * `onDisable` that there is a registry entry to remove.
 */
#include "game/lines/LineObjControl.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/chara/CharaControl.h"
#include "game/core/ContentReport.h"
#include "game/feedback/EffectManager.h"
#include "game/lines/LineObjTrigger.h"
#include "game/lines/TouchOperate.h"
#include "game/stage/GameManager.h"

namespace game {

namespace {

/// X scale of a line just taken for a stroke: a stub at the finger.
constexpr float StubLength = 0.01f;
/// The lane test under `point2` starts this far above it and reaches as far below.
constexpr float LaneProbeHeight = 0.3f;
/// The completion effect lies flat on the course.
constexpr float CompEffectPitch = -90.0f;

}  // namespace

void LineObjControl::reflect(engine::TypeBuilder<LineObjControl>& t) {
    QUIVER_FIELD(t, LineObjControl, point1);
    QUIVER_FIELD(t, LineObjControl, point2);
    QUIVER_FIELD(t, LineObjControl, pointTrg1);
    QUIVER_FIELD(t, LineObjControl, pointTrg2);
    QUIVER_FIELD(t, LineObjControl, serialId);
    QUIVER_FIELD(t, LineObjControl, touchOp);
    QUIVER_FIELD(t, LineObjControl, timer);
    QUIVER_FIELD(t, LineObjControl, lineLayer);
    QUIVER_FIELD(t, LineObjControl, isGenerated);
    QUIVER_FIELD(t, LineObjControl, isDynamic);
}
QUIVER_REGISTER_COMPONENT(LineObjControl)

TouchOperate* LineObjControl::registry() {
    if (!touchOp) {
        if (const GameManager* gm = GameManager::Instance()) touchOp = gm->TouchOp;
    }
    return touchOp.get();
}

void LineObjControl::onStart() {
    reportMissing();
    lineLayer = static_cast<int>(engine().world().layers().mask({"Line"}));
    if (isDynamic) return;
    // Placed in the scene by the designer: live for the whole stage.
    TouchOperate* op = registry();
    if (op) serialId = op->GetLineSerial();
    // Both ends are sized here whether active or not, because `onUpdate` leaves a scene-placed
    // line alone.
    scaleTriggers(false);
    if (pointTrg1) pointTrg1->SetEffect(true);
    if (pointTrg2) pointTrg2->SetEffect(true);
    if (op) op->AddLineObj(*this);
    isGenerated = true;
}

void LineObjControl::reportMissing() {
    GameManager* gm = GameManager::Instance();
    if (!registry() && gm)
        ContentReport::Fault(*gm, "TouchOp is not set",
                             "lines are not registered (a stroke may start at a live line's end)");
    for (const auto& [point, name] : {std::pair{point1, "point1"}, std::pair{point2, "point2"}}) {
        if (!point)
            ContentReport::Fault(*this, std::string(name) + " is not set", "the line sends no runner across");
    }
}

void LineObjControl::onUpdate() {
    if (!isDynamic) return;
    if (isGenerated) {
        // Time counts only once the line is live, so a slow stroke does not shorten its life.
        timer += engine().time().deltaTime();
        if (timer > LifeTime) gameObject().setActive(false);  // unregisters in onDisable
        return;
    }
    // The stroke keeps changing the root's X scale, which the end points inherit, so their width
    // is corrected each frame until the line goes live.
    scaleTriggers(true);
}

void LineObjControl::onDisable() {
    // A line dropped in mid-stroke was never registered, so there is nothing to remove.
    if (!isGenerated) return;
    isGenerated = false;
    // The cached `touchOp` is enough here: a line that was registered got it through `registry()`
    // beforehand.
    if (touchOp) touchOp->DelLineObj(serialId);
}

void LineObjControl::Restart(int no) {
    serialId = no;
    transform().setLocalScale({StubLength, 1, 1});
    for (const auto& [point, trigger] : {std::pair{point1, pointTrg1}, std::pair{point2, pointTrg2}}) {
        if (point) point->setActive(true);
        if (trigger) trigger->SetEffect(false);
    }
    // A reused line still holds the time of its last life; without this reset it would expire on
    // its first live frame.
    timer = 0;
    isGenerated = false;
    // Set before the line's first frame, so that `onStart` does not take it for a scene-placed
    // line and register it at once.
    isDynamic = true;
}

void LineObjControl::Decide(bool isComplete) {
    if (isComplete && point2) {
        const engine::Vec3 probe = point2->transform().position() + engine::Vec3(0, LaneProbeHeight, 0);
        // The ray ignores triggers, so the end point's own trigger collider cannot pass for a
        // lane. With `point2` at height 1 it runs from 1.3 down to 0.7.
        if (engine().service<engine::PhysicsWorld>().raycast(probe, {0, -1, 0}, 2 * LaneProbeHeight,
                                                             static_cast<unsigned>(lineLayer),
                                                             engine::QueryTriggers::Ignore)) {
            goLive();
            return;
        }
    }
    // `isGenerated` is still false on this path, so `onDisable` leaves the registry untouched.
    gameObject().setActive(false);
}

void LineObjControl::goLive() {
    isGenerated = true;
    if (point1) point1->setActive(true);
    if (point2) point2->setActive(true);
    for (LineObjTrigger* trigger : {pointTrg1.get(), pointTrg2.get()}) {
        if (!trigger) continue;
        // Last correction for the final length: once live, `onUpdate` only counts time and no
        // longer rescales.
        trigger->SetScale();
        trigger->SetEffect(true);
    }
    if (TouchOperate* op = registry()) op->AddLineObj(*this);
    if (EffectManager* fx = EffectManager::Instance()) {
        const engine::Vec3 a = GetPoint(1), b = GetPoint(2);
        // Midway between the two ends in X and Z, but at the root's own height.
        const engine::Vec3 at{(a.x + b.x) / 2, transform().position().y, (a.z + b.z) / 2};
        fx->Request(EffectManager::ID::LineComp, at, engine::fromEuler({CompEffectPitch, 0, 0}));
    }
}

void LineObjControl::scaleTriggers(bool onlyActive) {
    for (const auto& [point, trigger] : {std::pair{point1, pointTrg1}, std::pair{point2, pointTrg2}}) {
        // With `onlyActive`, a trigger whose point is missing or switched off is skipped.
        if (!trigger || (onlyActive && !(point && point->activeSelf()))) continue;
        trigger->SetScale();
    }
}

void LineObjControl::PassBranchPoint(int id, engine::GameObject& obj) {
    // The end points are already active while the line is being drawn, so a runner touching one
    // then must be ignored.
    if (!isGenerated) return;
    CharaControl* chara = obj.getComponent<CharaControl>();
    if (!chara) {
        engine().log().info("null");
        return;
    }
    // Always towards the opposite end; a line without that end (reported at its
    // first frame) would send the runner to the world origin.
    const int far = id == 1 ? 2 : id == 2 ? 1 : 0;
    if (far == 0 || !(far == 1 ? point1 : point2)) return;
    chara->ForceSlide(GetPoint(far), serialId);
}

engine::Vec3 LineObjControl::GetPoint(int id) const {
    const engine::Ref<engine::GameObject>& point = id == 1 ? point1 : point2;
    // The choice above falls to `point2` for every id but 1, so other ids have to be turned away
    // here.
    if ((id != 1 && id != 2) || !point) return engine::Vec3(0);
    return point->transform().position();
}

}  // namespace game
