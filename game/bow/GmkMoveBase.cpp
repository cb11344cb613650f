/*
 * Waits out a delay of play time, then hands an endless back-and-forth motion to the tween system.
 * The per-frame work counts sleepTime down only while the stage is ready, and moves status from
 * Init to Move once. After that it returns at once and the tween alone moves the object.
 */
#include "game/bow/GmkMoveBase.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/tween/TweenSystem.h"
#include "game/stage/GameManager.h"

namespace game {

void GmkMoveBase::reflect(engine::TypeBuilder<GmkMoveBase>& t) {
    QUIVER_FIELD(t, GmkMoveBase, sleepTime);
    t.enumField("moveType", &GmkMoveBase::moveType, eMoveTypeNames);
    QUIVER_FIELD(t, GmkMoveBase, moveDist);
    QUIVER_FIELD(t, GmkMoveBase, moveSpeed);
    t.enumField("status", &GmkMoveBase::status, eStatusNames);
}
QUIVER_REGISTER_COMPONENT(GmkMoveBase)

void GmkMoveBase::onUpdate() {
    if (status != eStatus::Init) return;
    const GameManager* gm = GameManager::Instance();
    if (!gm || !gm->IsReady) return;
    sleepTime -= engine().time().deltaTime();
    if (sleepTime > 0) return;
    // Set before startMotion so that its early returns, including the one with the warning, are
    // also reached once only.
    status = eStatus::Move;
    startMotion();
}

void GmkMoveBase::startMotion() {
    if (moveType == eMoveType::None || moveDist == 0) return;
    if (moveSpeed == 0) {
        engine().log().warning("GmkMoveBase on \"" + gameObject().name() +
                               "\": moveSpeed is 0 with a moveType set; the object stays still");
        return;
    }
    // The signs must not reach the duration: -3 units at 2 per second take 1.5 seconds each way.
    const float duration = std::abs(moveDist / moveSpeed);
    const engine::Vec3 world = transform().position();
    engine::TweenSystem& tweens = engine().service<engine::TweenSystem>();
    engine::GameObject& obj = gameObject();
    engine::Tween tween =
        moveType == eMoveType::Horizontal ? tweens.localMoveX(obj, world.x + moveDist, duration)
        : moveType == eMoveType::Vertical ? tweens.localMoveY(obj, world.y + moveDist, duration)
                                          : tweens.localMoveZ(obj, world.z + moveDist, duration);
    tween.setEase(engine::Ease::InOutSine).setLoops(-1, engine::LoopType::Yoyo);
}

}  // namespace game
