#include "game/targets/TarMoveWall.h"

#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "game/stage/GameManager.h"

namespace game {

void TarMoveWall::reflect(engine::TypeBuilder<TarMoveWall>& t) {
    t.base<TargetBase>()
        .field("rb", &TarMoveWall::rb)
        .field("speedZ", &TarMoveWall::speedZ)
        .field("ampX", &TarMoveWall::ampX)
        .field("angRatio", &TarMoveWall::angRatio)
        .enumField("status", &TarMoveWall::status, {{"Init", 0}, {"Move", 1}, {"Death", 2}, {"End", 3}})
        .field("timer", &TarMoveWall::timer)
        .field("theta", &TarMoveWall::theta)
        .field("orgX", &TarMoveWall::orgX)
        .field("toPos", &TarMoveWall::toPos)
        .field("reqMove", &TarMoveWall::reqMove)
        .field("explPos", &TarMoveWall::explPos)
        .field("reqExpl", &TarMoveWall::reqExpl);
}

void TarMoveWall::onStart() {
    status = eStatus::Init;
    life = lifeMax;
    orgX = transform().position().x;
    if (!rb) engine().log().error("TarMoveWall on " + gameObject().name() + ": field rb is empty");
}

void TarMoveWall::Death(engine::Vec3 hitPos) {
    status = eStatus::Death;
    if (engine::Rigidbody* body = rb.get()) {
        body->setKinematic(false);
        body->setVelocity({0, 0, 0});
    }
    explPos = hitPos;
    reqExpl = true;
}

void TarMoveWall::onUpdate() {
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

void TarMoveWall::moveUpdate(float dt) {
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
    toPos = {x, p.y, p.z - speedZ * dt};
    reqMove = true;
}

void TarMoveWall::deathUpdate(float dt) {
    timer += dt;
    if (timer <= DeathTime) return;
    status = eStatus::End;
    if (GameManager* gm = GameManager::Instance()) gm->StageEnd();
}

void TarMoveWall::onPhysicsStep() {
    engine::Rigidbody* body = rb.get();
    if (!body) return;
    if (reqMove) {
        reqMove = false;
        body->movePosition(toPos);
    }
    if (reqExpl) {
        reqExpl = false;
        body->addExplosionForce(ExplForce, explPos, ExplRadius);
    }
}

QUIVER_REGISTER_COMPONENT(TarMoveWall)

}  // namespace game
