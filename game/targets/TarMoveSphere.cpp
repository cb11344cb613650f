#include "game/targets/TarMoveSphere.h"

#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "game/stage/GameManager.h"

namespace game {

void TarMoveSphere::reflect(engine::TypeBuilder<TarMoveSphere>& t) {
    t.base<TargetBase>()
        .field("rb", &TarMoveSphere::rb)
        .field("speedZ", &TarMoveSphere::speedZ)
        .field("ampX", &TarMoveSphere::ampX)
        .field("angRatio", &TarMoveSphere::angRatio)
        .enumField("status", &TarMoveSphere::status, {{"Init", 0}, {"Move", 1}, {"Death", 2}, {"End", 3}})
        .field("timer", &TarMoveSphere::timer)
        .field("theta", &TarMoveSphere::theta)
        .field("orgX", &TarMoveSphere::orgX)
        .field("toPos", &TarMoveSphere::toPos)
        .field("reqMove", &TarMoveSphere::reqMove)
        .field("toRot", &TarMoveSphere::toRot)
        .field("reqRot", &TarMoveSphere::reqRot)
        .field("prePos", &TarMoveSphere::prePos)
        .field("explPos", &TarMoveSphere::explPos)
        .field("reqExpl", &TarMoveSphere::reqExpl);
}

void TarMoveSphere::onStart() {
    status = eStatus::Init;
    life = lifeMax;
    orgX = transform().position().x;
    prePos = transform().position();
    if (!rb) engine().log().error("TarMoveSphere on " + gameObject().name() + ": field rb is empty");
}

void TarMoveSphere::Death(engine::Vec3 hitPos) {
    status = eStatus::Death;
    if (engine::Rigidbody* body = rb.get()) {
        body->setKinematic(false);
        body->setVelocity({0, 0, 0});
        body->setAngularVelocity({0, 0, 0});
    }
    explPos = hitPos;
    reqExpl = true;
}

void TarMoveSphere::onUpdate() {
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

void TarMoveSphere::moveUpdate(float dt) {
    engine::Rigidbody* body = rb.get();
    if (!body) return;
    // A frame without a physics step in between continues from the move still
    // pending, so the advance and the roll keep their rate at any frame rate.
    const engine::Vec3 p = reqMove ? toPos : body->position();
    const engine::Quat rot = reqRot ? toRot : body->rotation();
    float x = p.x;
    if (ampX != 0) {
        x = orgX + ampX * std::sin(theta);
        theta += angRatio * std::numbers::pi_v<float> * dt;
    }
    toPos = {x, p.y, p.z - speedZ * dt};
    reqMove = true;
    const engine::Vec3 d = toPos - prePos;
    if (glm::length(d) > 0) {
        const engine::Vec3 axis = glm::cross(glm::normalize(d), engine::kUp);
        toRot = engine::angleAxis(speedZ * -RollRate * dt, axis) * rot;
        reqRot = true;
    }
    prePos = toPos;
}

void TarMoveSphere::deathUpdate(float dt) {
    timer += dt;
    if (timer <= DeathTime) return;
    status = eStatus::End;
    if (GameManager* gm = GameManager::Instance()) gm->StageEnd();
}

void TarMoveSphere::onPhysicsStep() {
    engine::Rigidbody* body = rb.get();
    if (!body) return;
    if (reqMove) {
        reqMove = false;
        body->movePosition(toPos);
    }
    if (reqRot) {
        reqRot = false;
        body->moveRotation(toRot);
    }
    if (reqExpl) {
        reqExpl = false;
        body->addExplosionForce(ExplForce, explPos, ExplRadius);
    }
}

QUIVER_REGISTER_COMPONENT(TarMoveSphere)

}  // namespace game
