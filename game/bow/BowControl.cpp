/*
 * Runs the bow frame by frame: it aims while the marker is touched, previews the flight, shoots on
 * request and then cools down. `onUpdate` drives everything and picks its branch by `interval`:
 * above 0 the bow cools down, otherwise `turn` may solve for `initVel` and `time` and rotate the
 * bow. `dispLocus` and `shoot` run afterwards and both start from `tipWorld` with that `initVel`,
 * so the drawn path and the main arrow agree. A shot sets `interval`, which sends the next frame
 * into the cool-down branch.
 */
#include "game/bow/BowControl.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/LineRenderer.h"
#include "game/bow/ArrowControl.h"
#include "game/bow/GmkMultiply.h"
#include "game/bow/MarkerControl.h"
#include "game/core/GameParameter.h"
#include "game/core/ObjectPool.h"
#include "game/core/SaveManager.h"
#include "game/feedback/SoundManager.h"
#include "game/feedback/Vibration.h"
#include "game/stage/GameManager.h"

namespace game {

namespace {

/// The saved upgrade level read through `pick`, 1 when there is no save data.
template <class Pick>
int savedLevel(Pick pick, int maxLevel) {
    // The clamp keeps a stored level outside 1 to `maxLevel` out of the cool-down and arrow-count
    // formulas.
    const SaveManager* save = SaveManager::Instance();
    return save ? std::clamp(pick(*save), 1, maxLevel) : 1;
}

}  // namespace

void BowControl::reflect(engine::TypeBuilder<BowControl>& t) {
    QUIVER_FIELD(t, BowControl, OffsetTip);
    QUIVER_FIELD(t, BowControl, OffsetTail);
    QUIVER_FIELD(t, BowControl, arwSpeed);
    QUIVER_FIELD(t, BowControl, trnsArrow);
    QUIVER_FIELD(t, BowControl, lineLocus);
    QUIVER_FIELD(t, BowControl, bowString);
    QUIVER_FIELD(t, BowControl, trnsPnt1);
    QUIVER_FIELD(t, BowControl, trnsPnt2);
    QUIVER_FIELD(t, BowControl, locusMat);
    QUIVER_FIELD(t, BowControl, locusMultiMat);
    QUIVER_FIELD(t, BowControl, trnsMark);
    QUIVER_FIELD(t, BowControl, markCtrl);
    QUIVER_FIELD(t, BowControl, initVel);
    QUIVER_FIELD(t, BowControl, time);
    QUIVER_FIELD(t, BowControl, interval);
    QUIVER_FIELD(t, BowControl, extraArws);
    QUIVER_FIELD(t, BowControl, isReady);
    QUIVER_FIELD(t, BowControl, reqShoot);
    t.property("IsReady", &BowControl::IsReady);
    t.method("RequestShoot", &BowControl::RequestShoot);
}
QUIVER_REGISTER_COMPONENT(BowControl)

float BowControl::getInverval() const {
    const int level =
        savedLevel([](const SaveManager& s) { return s.LvArrowIntvl; }, GameParameter::LvArrowIntvlMax);
    // Level 1 gives 1.1 s, level 3 gives 1.1 - 0.4 = 0.7 s, level 6 gives 0.1 s. A level 7 would
    // fall below zero: `onUpdate` would then skip `coolDown`, the step that shows the nocked arrow
    // again.
    return CoolDownTime - 0.2f * static_cast<float>(level - 1);
}

void BowControl::onStart() {
    // The count comes before any drawing because `dispLocus` writes points by index, 0 to 19.
    if (lineLocus) lineLocus->setPositionCount(PointMax);
    // Without a marker `markCtrl` may stay empty; `markerTouched` is then false and the bow does
    // not aim.
    if (const GameManager* gm = GameManager::Instance(); gm && gm->MarkerObj) {
        trnsMark = &gm->MarkerObj->transform();
        markCtrl = gm->MarkerObj->getComponent<MarkerControl>();
    }
    hideLocus();
    if (bowString) bowString->setPositionCount(3);
    bowStringDrawn();
    isReady = true;
}

void BowControl::onUpdate() {
    const GameManager* gm = GameManager::Instance();
    // A shot requested while this returns early stays in `reqShoot` and is fired in the first
    // frame that gets past it.
    if (!gm || !gm->IsReady || gm->IsClear) return;
    const float dt = engine().time().deltaTime();
    if (interval > 0) {
        coolDown(dt);
    } else {
        if (markerTouched()) {
            isReady = true;
            turn();
        } else {
            hideLocus();
        }
        bowStringDrawn();
    }
    dispLocus();
    // Served after aiming, so the shot uses this frame's `initVel`, or the last aim if the marker
    // has just been let go.
    if (reqShoot) {
        shoot();
        setNockedArrowShown(false);
        reqShoot = false;
    }
}

bool BowControl::markerTouched() const { return markCtrl && markCtrl->IsTouched(); }

void BowControl::coolDown(float dt) {
    interval -= dt;
    // Cleared here rather than in `shoot`, so `isReady` drops one frame after the shot; it returns
    // in the frame where `interval` runs out, and aiming resumes in the next.
    isReady = false;
    bowStringBack(dt);
    if (interval <= 0) {
        interval = 0;
        setNockedArrowShown(true);
        isReady = true;
    }
}

engine::Vec3 BowControl::tipWorld() const { return transform().transformPoint(OffsetTip); }

float BowControl::gravityY() const { return engine().service<engine::PhysicsWorld>().gravity().y; }

void BowControl::turn() {
    if (!trnsMark) return;
    const engine::Vec3 tip = tipWorld();
    const engine::Vec3 m = trnsMark->position();
    const engine::Vec3 d{m.x - tip.x, 0, m.z - tip.z};
    const float dist = glm::length(d);
    if (dist < 1e-4f) return;  // straight above the tip: no direction to aim in
    const engine::Vec3 u = d / dist;
    time = dist / arwSpeed;
    const float g = gravityY();
    // Solves tip.y + vy * time + g/2 * time² = 0 for vy. With g = -9.81, a tip at height 1 and a
    // marker 20 units away at speed 20, time is 1 and vy = 4.905 - 1 = 3.905.
    initVel = {u.x * arwSpeed, time * (-0.5f * g) - tip.y / time, u.z * arwSpeed};
    transform().setRotation(engine::lookRotation(initVel));
}

void BowControl::dispLocus() {
    if (!lineLocus) return;
    if (!isReady || !markerTouched()) {
        hideLocus();
        return;
    }
    // Before the first aim `initVel` is zero and there is no path to draw.
    if (time == 0) return;
    const engine::Vec3 tip = tipWorld();
    lineLocus->setEnabled(true);
    const float g = gravityY();
    bool gateFound = false;
    engine::Vec3 previous = tip;
    // The points cover 0 to 1.9 s whatever `time` is: a longer flight is cut off, a shorter one is
    // drawn on past the landing point.
    for (int i = 0; i < PointMax; ++i) {
        const float t = LocusStep * static_cast<float>(i);
        const engine::Vec3 point{tip.x + initVel.x * t, tip.y + initVel.y * t + 0.5f * g * t * t,
                                 tip.z + initVel.z * t};
        lineLocus->setPosition(i, point);
        // The first segment (inside the first 0.1 s) is never tested.
        if (i >= 2 && !gateFound) gateFound = segmentCrossesGate(previous, point);
        previous = point;
    }
    const engine::MaterialRef& wanted = gateFound ? locusMultiMat : locusMat;
    if (wanted && lineLocus->sharedMaterial() != wanted) lineLocus->setSharedMaterial(wanted);
}

bool BowControl::segmentCrossesGate(engine::Vec3 a, engine::Vec3 b) const {
    const engine::Vec3 d = b - a;
    const float len = glm::length(d);
    // Guards the division by `len` below.
    if (len < 1e-6f) return false;
    const unsigned mask = engine().world().layers().mask({"Gimmick"});
    const auto hit = engine().service<engine::PhysicsWorld>().sphereCast(
        a, GateProbeRadius, d / len, len, mask, engine::QueryTriggers::Collide);
    // Only the closest hit counts: a barrel in front of a gate hides it for this segment.
    return hit && hit->collider && hit->collider->gameObject().getComponent<GmkMultiply>();
}

void BowControl::hideLocus() {
    if (lineLocus && lineLocus->enabled()) lineLocus->setEnabled(false);
}

void BowControl::bowStringDrawn() {
    if (!bowString || !trnsPnt1 || !trnsPnt2 || !trnsArrow) return;
    bowString->setPosition(0, trnsPnt1->position());
    bowString->setPosition(1, trnsArrow->transformPoint(OffsetTail));
    bowString->setPosition(2, trnsPnt2->position());
}

void BowControl::bowStringBack(float dt) {
    if (!bowString || !trnsPnt1 || !trnsPnt2) return;
    const engine::Vec3 p1 = trnsPnt1->position();
    const engine::Vec3 p2 = trnsPnt2->position();
    bowString->setPosition(0, p1);
    // Starts from the middle point left by the last draw, so the string eases from its drawn shape
    // to the midpoint of its ends; at 0.02 s per frame it moves up to 0.4 units.
    bowString->setPosition(
        1, engine::moveTowards(bowString->position(1), (p1 + p2) * 0.5f, StringBackSpeed * dt));
    bowString->setPosition(2, p2);
}

void BowControl::setNockedArrowShown(bool on) {
    if (trnsArrow && trnsArrow->gameObject().activeSelf() != on) trnsArrow->gameObject().setActive(on);
}

void BowControl::shoot() {
    const engine::Vec3 tip = tipWorld();
    const engine::Quat r = transform().rotation();
    shootArrow(tip, r, initVel);

    // Level 1 gives no extra arrows, which also keeps the division by `extraArws` below from
    // running with zero.
    extraArws =
        savedLevel([](const SaveManager& s) { return s.LvArrowNum; }, GameParameter::LvArrowNumMax) - 1;
    if (extraArws > 0) {
        const engine::Vec3 ahead = transform().transformPoint(OffsetTip + engine::Vec3(0, 0, ArrowLen));
        const float speed = glm::length(initVel);
        // Four extra arrows are 90 degrees apart: up, right, down, left. Each leans off the main
        // arrow by about atan(0.08 / 1.4) = 3.3 degrees when the bow is unscaled.
        const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(extraArws);
        // Evenly round the axis, starting straight up and turning towards the bow's right.
        for (int k = 0; k < extraArws; ++k) {
            const float a = static_cast<float>(k) * step;
            const engine::Vec3 offset =
                r * engine::Vec3(std::sin(a) * SpreadRadius, std::cos(a) * SpreadRadius, 0);
            const engine::Vec3 dir = glm::normalize(ahead + offset - tip);
            // Scaled by the main arrow's full speed, so the extra arrows differ from it in
            // direction but not in speed.
            shootArrow(tip, engine::lookRotation(dir), dir * speed);
        }
    }
    interval = getInverval();
    SoundManager::PlayAt(SoundManager::ID::SeArrowShot, transform().position(), 1);
    Vibration::Shot();
}

void BowControl::shootArrow(engine::Vec3 tip, engine::Quat rotation, engine::Vec3 vel) const {
    const GameManager* gm = GameManager::Instance();
    if (!gm) return;
    engine::GameObject* obj = ObjectPool::instance()->GetPooledObject(gm->prefabArrow, tip, rotation);
    if (!obj) return;
    // `Restart` follows at once because a pooled arrow may still hold the state of its last
    // flight; 0 marks it as shot by the bow rather than made by a gate.
    if (ArrowControl* arrow = obj->getComponent<ArrowControl>()) arrow->Restart(vel, 0);
}

}  // namespace game
