/*
 * Turns touch phases into a bar stretched between two lanes and keeps the list of lines that later
 * strokes must keep clear of. Each frame `onUpdate` checks the stage state and passes the phases
 * to `lineBegin`, `lineMove` and `lineEnd`, which share `isLineStart`, `lineObj`, `startPos` and
 * `isLineComplete`. `lineBegin` opens the stroke with a pooled line, `lineMove` stretches it and
 * judges its far end, and `lineEnd` hands the verdict to the line's `Decide`. `isLineStart` is the
 * gate: moves and releases do nothing until a begin has succeeded. A stroke that cannot finish
 * goes through `abandonStroke` instead.
 */
#include "game/lines/TouchOperate.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/core/ContentReport.h"
#include "game/core/ObjectPool.h"
#include "game/core/ScreenControl.h"
#include "game/lines/LineObjControl.h"
#include "game/stage/GameManager.h"

namespace game {

namespace {

/// The far-end test's ray starts this far above the stroke and reaches 1 unit down.
constexpr float FarEndProbeHeight = 0.6f;
constexpr float FarEndProbeLength = 1.0f;
/// The cursor floats this far above the lane so it is never hidden in it.
constexpr float CursorLift = 0.1f;

}  // namespace

void TouchOperate::reflect(engine::TypeBuilder<TouchOperate>& t) {
    QUIVER_FIELD(t, TouchOperate, prefabLine);
    QUIVER_FIELD(t, TouchOperate, prefabCursor);
    QUIVER_FIELD(t, TouchOperate, mainCam);
    QUIVER_FIELD(t, TouchOperate, lineObj);
    QUIVER_FIELD(t, TouchOperate, startPos);
    QUIVER_FIELD(t, TouchOperate, lineLayer);
    QUIVER_FIELD(t, TouchOperate, grndLayer);
    QUIVER_FIELD(t, TouchOperate, lineSerial);
    QUIVER_FIELD(t, TouchOperate, lineObjList);
    QUIVER_FIELD(t, TouchOperate, cursorObj);
    QUIVER_FIELD(t, TouchOperate, isLineStart);
    QUIVER_FIELD(t, TouchOperate, isLineComplete);
    t.property("LineCount", &TouchOperate::LineCount);
}
QUIVER_REGISTER_COMPONENT(TouchOperate)

// ---- registry ----

int TouchOperate::GetLineSerial() { return ++lineSerial; }

// Compares squared distances, so no square root is needed. An end 0.5 off in X and 0.6 off in Z
// gives 0.25 + 0.36 = 0.61, below 0.64, and refuses the point; 0.5 and 0.7 give 0.74 and pass.
// Empty references are skipped, and with no lines every point passes.
bool TouchOperate::isAbleToDraw(engine::Vec3 point) const {
    for (const engine::Ref<LineObjControl>& line : lineObjList) {
        if (!line) continue;
        for (int id = 1; id <= 2; ++id) {
            const engine::Vec3 end = line->GetPoint(id);
            const float dx = end.x - point.x, dz = end.z - point.z;
            if (dx * dx + dz * dz < LineSpaceSq) return false;
        }
    }
    return true;
}

void TouchOperate::AddLineObj(LineObjControl& line) { lineObjList.emplace_back(&line); }

void TouchOperate::DelLineObj(int serial) {
    // The reference is tested before its serial is read, since the list may hold references that
    // have become empty. Erasing keeps the remaining lines in registration order.
    const auto it =
        std::find_if(lineObjList.begin(), lineObjList.end(),
                     [serial](const engine::Ref<LineObjControl>& l) { return l && l->serialId == serial; });
    if (it != lineObjList.end()) lineObjList.erase(it);
}

// ---- frame ----

void TouchOperate::onStart() {
    mainCam = engine::Camera::main();
    const engine::Layers& layers = engine().world().layers();
    // Both masks must be known before the first touch: `castFromCamera` filters by them, and they
    // start at 0.
    lineLayer = static_cast<int>(layers.mask({"Line"}));
    grndLayer = static_cast<int>(layers.mask({"Ground"}));
    if (prefabCursor) {
        cursorObj = &engine().world().instantiate(*prefabCursor);
        cursorObj->setActive(false);
    }
    if (!mainCam) ContentReport::Fault(*this, "the scene has no main camera", "touches draw no lines");
    GameManager* gm = GameManager::Instance();
    // Only a stage whose `TouchOp` is empty is reported; this component still runs and draws in
    // that case.
    if (gm && !gm->TouchOp)
        ContentReport::Fault(*gm, "TouchOp is not set",
                             "drawn lines are not registered (a stroke may start at a live line's end) and "
                             "nothing can switch line drawing off or on");
}

void TouchOperate::onUpdate() {
    const GameManager* gm = GameManager::Instance();
    if (!gm || !gm->IsReady) return;
    if (gm->IsPause) {
        // Dropping the stroke clears `isLineStart`, so a finger still down after the pause moves
        // nothing until a new touch begins.
        if (isLineStart) abandonStroke();
        return;
    }
    touchOpe();
}

void TouchOperate::onDisable() {
    if (isLineStart) abandonStroke();
}

void TouchOperate::touchOpe() {
    // Phases are handled in list order. If a quick tap delivers Began and Ended in one frame, the
    // line is taken and then ended with `isLineComplete` still false, so it is not kept.
    for (const engine::Touch& touch : engine().input().touchPhases()) {
        switch (touch.phase) {
            case engine::TouchPhase::Began:
                lineBegin(touch.position);
                break;
            case engine::TouchPhase::Moved:
                lineMove(touch.position);
                break;
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Canceled:
                lineEnd();
                break;
            case engine::TouchPhase::Stationary:
                break;
        }
    }
}

void TouchOperate::mouseOpe() {
    const engine::Input& input = engine().input();
    const engine::Vec2 pointer = input.pointerPosition();
    // Three separate tests, not a chain: a press that is also held begins the stroke and stretches
    // it in the same frame, and a release still follows the last move.
    if (input.pointerPressed()) lineBegin(pointer);
    if (input.pointerHeld()) lineMove(pointer);
    if (input.pointerReleased() || input.pointerCanceled()) lineEnd();
}

// ---- the stroke ----

bool TouchOperate::castFromCamera(engine::Vec2 screen, int mask, engine::Vec3& point,
                                  engine::GameObject** hitObj) const {
    // `point` and `hitObj` are written only on a hit, so callers must test the result before using
    // them.
    if (!mainCam) return false;
    const engine::Ray ray = mainCam->screenPointToRay(screen);
    const auto hit = engine().service<engine::PhysicsWorld>().raycast(
        ray.origin, ray.direction, RayLength, static_cast<unsigned>(mask), engine::QueryTriggers::Ignore);
    if (!hit) return false;
    point = hit->point;
    if (hitObj) *hitObj = &hit->collider->gameObject();
    return true;
}

void TouchOperate::lineBegin(engine::Vec2 screen) {
    // All refusals come before any state changes, so a touch on the UI, off the lanes or too near
    // a live line leaves the fields as they were.
    if (ScreenControl::isUiTouch(screen)) return;
    engine::Vec3 hitPoint{0};
    engine::GameObject* lane = nullptr;
    if (!castFromCamera(screen, lineLayer, hitPoint, &lane)) return;
    // The lane's centre line and height, at the touched distance along it.
    const engine::Vec3 laneCentre = lane->transform().position();
    // X and Y come from the lane and only Z from the finger. A touch at X 2.3 on a lane centred at
    // X 2 starts the stroke at X 2, which lets a fixed `LineLength` reach the neighbouring lane's
    // centre.
    const engine::Vec3 candidate{laneCentre.x, laneCentre.y, hitPoint.z};
    if (!isAbleToDraw(candidate)) return;
    // A stroke still open here never ended: its line is dropped, not left lying half-drawn.
    if (isLineStart) abandonStroke();
    LineObjControl* control = ObjectPool::instance()->GetPooledComponent<LineObjControl>(
        *this, prefabLine, candidate, engine::kIdentity);
    if (!control) return;  // reported by the pool: strokes draw nothing
    startPos = candidate;
    isLineStart = true;
    isLineComplete = false;
    lineObj = &control->gameObject();
    // The serial is drawn only once the pool has delivered a line, so a failed request uses up no
    // number.
    control->Restart(GetLineSerial());
    showCursor(true);
    if (cursorObj) cursorObj->transform().setPosition(startPos);
}

void TouchOperate::lineMove(engine::Vec2 screen) {
    if (!isLineStart) return;
    engine::Vec3 hitPoint{0};
    if (!castFromCamera(screen, grndLayer, hitPoint, nullptr)) return;
    const float dx = hitPoint.x - startPos.x;
    // The bar extends along its local +X, so a stroke to the left is made by turning it half round
    // rather than by a negative scale.
    const float yaw = dx > 0 ? 0.0f : 180.0f;
    float length = std::abs(dx);
    float cursorX = hitPoint.x;
    // With the start at X 0, a finger at 1.2 gives length 1.2 and an incomplete line; at 1.9 it
    // snaps to length 2 with the cursor at X 2; at -1.9 the far end is X -2 and the yaw 180.
    if (std::abs(dx) > JudgeLength) {
        const float farX = startPos.x + (dx > 0 ? LineLength : -LineLength);
        // The ray runs from 0.6 above the stroke's height to 0.4 below it, so a lane at a slightly
        // different height still counts.
        const engine::Vec3 probe{farX, startPos.y + FarEndProbeHeight, startPos.z};
        if (engine().service<engine::PhysicsWorld>().raycast(probe, {0, -1, 0}, FarEndProbeLength,
                                                             static_cast<unsigned>(lineLayer),
                                                             engine::QueryTriggers::Ignore))
            isLineComplete = true;
        length = LineLength;
        cursorX = farX;
    } else {
        isLineComplete = false;
    }
    if (lineObj) {
        lineObj->transform().setRotation(engine::fromEuler({0, yaw, 0}));
        // The template bar has length 1, so its X scale is the length in units.
        lineObj->transform().setLocalScale({length, 1, 1});
    }
    if (cursorObj) cursorObj->transform().setPosition({cursorX, startPos.y + CursorLift, startPos.z});
}

void TouchOperate::lineEnd() {
    if (!isLineStart) return;
    LineObjControl* control = lineObj ? lineObj->getComponent<LineObjControl>() : nullptr;
    if (control) control->Decide(isLineComplete);
    // `isLineStart`, not `lineObj`, says whether a stroke is open: `lineObj` still refers to the
    // finished line after this, and `abandonStroke` must not be called then or it would switch
    // that line off.
    isLineStart = false;
    showCursor(false);
}

void TouchOperate::abandonStroke() {
    // Deactivating is giving a pooled object back (and asks no pool for itself while a scene unloads).
    if (lineObj && !lineObj->isDestroying()) lineObj->setActive(false);
    lineObj = {};
    isLineStart = false;
    showCursor(false);
}

void TouchOperate::showCursor(bool on) {
    // `onDisable` can bring control here during an unload, when the cursor may already be on its
    // way out.
    if (cursorObj && !cursorObj->isDestroying()) cursorObj->setActive(on);
}

}  // namespace game
