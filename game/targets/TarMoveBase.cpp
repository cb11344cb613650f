/*
 * Splits movement between two callbacks: onUpdate works out the next position and stores it as a
 * request, and onPhysicsStep hands it to the rigid body. The flags reqMove and reqExpl carry that
 * work across and are cleared when it is taken up. Death frees the body, requests the fling and
 * starts the countdown that ends the stage.
 */
#include "game/targets/TarMoveBase.h"

#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "game/stage/GameManager.h"

namespace game {

void TarMoveBase::reflect(engine::TypeBuilder<TarMoveBase>& t) {
    t.base<TargetBase>();
    QUIVER_FIELD(t, TarMoveBase, rb);
    QUIVER_FIELD(t, TarMoveBase, speedZ);
    QUIVER_FIELD(t, TarMoveBase, ampX);
    QUIVER_FIELD(t, TarMoveBase, angRatio);
    t.enumField("status", &TarMoveBase::status, eStatusNames);
    QUIVER_FIELD(t, TarMoveBase, timer);
    QUIVER_FIELD(t, TarMoveBase, theta);
    QUIVER_FIELD(t, TarMoveBase, orgX);
    QUIVER_FIELD(t, TarMoveBase, toPos);
    QUIVER_FIELD(t, TarMoveBase, reqMove);
    QUIVER_FIELD(t, TarMoveBase, explPos);
    QUIVER_FIELD(t, TarMoveBase, reqExpl);
}

void TarMoveBase::onStart() {
    status = eStatus::Init;
    life = lifeMax;
    orgX = transform().position().x;
    // A missing body is only reported. The target then stands still, because moveUpdate returns
    // early, but it can still be killed and end the stage.
    if (!rb) engine().log().error(std::string(kind_) + " on " + gameObject().name() + ": field rb is empty");
}

void TarMoveBase::Death(engine::Vec3 hitPos) {
    status = eStatus::Death;
    if (engine::Rigidbody* body = rb.get()) {
        // Forces do not move a kinematic body, so it is freed before the explosion is applied, and
        // zeroing the velocity lets the fling start from rest.
        body->setKinematic(false);
        body->setVelocity({0, 0, 0});
    }
    explPos = hitPos;
    reqExpl = true;
}

void TarMoveBase::onUpdate() {
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->IsClear) return;
    const float dt = engine().time().deltaTime();
    switch (status) {
        case eStatus::Init:
            if (gm->IsReady) status = eStatus::Move;
            break;
        case eStatus::Move:
            moveUpdate(dt);
            break;
        case eStatus::Death:
            deathUpdate(dt);
            break;
        case eStatus::End:
            break;
    }
}

void TarMoveBase::moveUpdate(float dt) {
    engine::Rigidbody* body = rb.get();
    if (!body) return;
    // A frame without a physics step in between continues from the move still
    // pending, so the advance keeps its rate at any frame rate.
    const engine::Vec3 p = reqMove ? toPos : body->position();
    float x = p.x;
    if (ampX != 0) {
        x = orgX + ampX * std::sin(theta);
        theta += angRatio * std::numbers::pi_v<float> * dt;
    }
    // With speedZ 2 and frames of 0.02 s, two frames before one physics step take z from 10 to
    // 9.96 and then to 9.92.
    toPos = {x, p.y, p.z - speedZ * dt};
    reqMove = true;
    onAdvance(*body, dt);
}

void TarMoveBase::deathUpdate(float dt) {
    timer += dt;
    if (timer <= DeathTime) return;
    // Leaving Death here keeps StageEnd from being called again on the next frame.
    status = eStatus::End;
    if (GameManager* gm = GameManager::Instance()) gm->StageEnd();
}

void TarMoveBase::onPhysicsStep() {
    engine::Rigidbody* body = rb.get();
    if (!body) return;
    if (reqMove) {
        reqMove = false;
        body->movePosition(toPos);
    }
    applyExtraMotion(*body);
    if (reqExpl) {
        reqExpl = false;
        body->addExplosionForce(ExplForce, explPos, ExplRadius);
    }
}

}  // namespace game
