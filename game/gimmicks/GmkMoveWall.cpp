/*
 * Walks a wall along `pointList` as a small state machine. `Init` and `Wait` count time and then
 * ask `setStatus` for `Move`, which picks the next leg through `getNextTarPos`; `moveUpdate`
 * follows that leg and returns to `Wait` on arrival. `onStart` must build the path first, as the
 * index and the leg are taken from it.
 */
#include "game/gimmicks/GmkMoveWall.h"

#include "engine/core/Engine.h"
#include "game/stage/GameManager.h"

namespace game {

namespace {
/// Closer than this counts as "close and no longer closing in" when the wall
/// passes beside its point.
constexpr float SnapDist = 0.5f;
}  // namespace

void GmkMoveWall::reflect(engine::TypeBuilder<GmkMoveWall>& t) {
    QUIVER_FIELD(t, GmkMoveWall, active);
    QUIVER_FIELD(t, GmkMoveWall, sleepTime);
    QUIVER_FIELD(t, GmkMoveWall, moveSpd);
    QUIVER_FIELD(t, GmkMoveWall, waitTime);
    QUIVER_FIELD(t, GmkMoveWall, isPingPong);
    QUIVER_FIELD(t, GmkMoveWall, tarList);
    t.enumField("status", &GmkMoveWall::status, eStatusNames);
    QUIVER_FIELD(t, GmkMoveWall, pointList);
    QUIVER_FIELD(t, GmkMoveWall, pointIdx);
    QUIVER_FIELD(t, GmkMoveWall, isForward);
    QUIVER_FIELD(t, GmkMoveWall, tarPos);
    QUIVER_FIELD(t, GmkMoveWall, velocity);
    QUIVER_FIELD(t, GmkMoveWall, tarDist);
    QUIVER_FIELD(t, GmkMoveWall, timer);
    t.method("Activate", &GmkMoveWall::Activate);
}

void GmkMoveWall::onStart() {
    pointList.clear();
    pointList.push_back(transform().position());
    pointList.insert(pointList.end(), tarList.begin(), tarList.end());
    status = eStatus::Init;
    timer = 0;
    isForward = true;
    pointIdx = 0;
    tarDist = 0;
}

void GmkMoveWall::setStatus(eStatus next) {
    // A one-way wall also pauses at its last point; only when that pause is over does this find no
    // further leg and turn `Move` into `End`.
    if (next == eStatus::Move && getNextTarPos()) next = eStatus::End;
    status = next;
    timer = 0;
}

// With three points and ping-pong the index runs 0, 1, 2, 1, 0, 1: at 2 the step to 3 is out of
// range, so it goes to 1 and the direction flips. This needs at least two points, which the caller
// checks.
bool GmkMoveWall::stepIndex() {
    const int n = static_cast<int>(pointList.size());
    const int i = pointIdx;
    if (isForward) {
        pointIdx = i + 1;
        if (pointIdx < n) return true;
        if (!isPingPong) return false;
        pointIdx = i - 1;
        isForward = false;
    } else {
        pointIdx = i - 1;
        if (pointIdx >= 0) return true;
        if (!isPingPong) return false;
        pointIdx = i + 1;
        isForward = true;
    }
    return true;
}

bool GmkMoveWall::getNextTarPos() {
    // A path of one point has no leg; ping-pong would turn it into index -1.
    if (pointList.size() < 2) return true;
    // Equal consecutive points make a leg without direction: walk on to the
    // next distinct point. Every leg of a round trip being empty means the
    // wall has nowhere to go.
    const size_t roundTrip = 2 * pointList.size();
    for (size_t k = 0; k < roundTrip; ++k) {
        const int from = pointIdx;
        if (!stepIndex()) {
            // A failed step has already moved the index past the end; putting it back keeps it
            // valid for `pointList`.
            pointIdx = from;
            return true;
        }
        // For the points A, A, B the first leg has length 0 and is passed over, and the second
        // heads for B. The length test also keeps `normalize` from dividing by zero.
        const engine::Vec3 leg = pointList[pointIdx] - pointList[from];
        if (glm::length(leg) > 0) {
            tarPos = pointList[pointIdx];
            velocity = glm::normalize(leg);
            return false;
        }
    }
    return true;
}

void GmkMoveWall::onUpdate() {
    const GameManager* gm = GameManager::Instance();
    if (!gm || !gm->IsReady || !active) return;
    const float dt = engine().time().deltaTime();
    switch (status) {
        case eStatus::Init:
            timer += dt;
            // With `sleepTime` 0 this holds on the first running frame, which only chooses the
            // leg; the wall moves from the next frame on.
            if (sleepTime <= timer) setStatus(eStatus::Move);
            break;
        case eStatus::Move:
            moveUpdate(dt);
            break;
        case eStatus::Wait:
            timer += dt;
            if (waitTime <= timer) setStatus(eStatus::Move);
            break;
        case eStatus::End:
            break;
    }
}

void GmkMoveWall::moveUpdate(float dt) {
    const float prev = tarDist;
    const float travel = moveSpd * dt;
    const engine::Vec3 next = transform().position() + velocity * travel;
    tarDist = glm::distance(next, tarPos);
    // At speed 3 and 0.02 s a step is 0.06, so a wall that would end within 0.06 of the point,
    // short of it or beyond, has arrived. The second test catches a wall that is near but no
    // longer getting nearer.
    const bool arrived = tarDist < travel || (tarDist < SnapDist && tarDist >= prev);
    if (!arrived) {
        transform().setPosition(next);
        return;
    }
    // Landing exactly on the point keeps small errors from adding up over the legs, since each
    // direction is worked out from point to point and not from the wall's position.
    transform().setPosition(tarPos);
    status = eStatus::Wait;
    timer = 0;
}

QUIVER_REGISTER_COMPONENT(GmkMoveWall)

}  // namespace game
