#include "game/targets/TarMoveSphere.h"

#include "engine/physics/Rigidbody.h"

namespace game {

void TarMoveSphere::reflect(engine::TypeBuilder<TarMoveSphere>& t) {
    t.base<TarMoveBase>();
    QUIVER_FIELD(t, TarMoveSphere, toRot);
    QUIVER_FIELD(t, TarMoveSphere, reqRot);
    QUIVER_FIELD(t, TarMoveSphere, prePos);
}

void TarMoveSphere::onStart() {
    TarMoveBase::onStart();
    prePos = transform().position();
}

void TarMoveSphere::Death(engine::Vec3 hitPos) {
    TarMoveBase::Death(hitPos);
    if (engine::Rigidbody* body = rb.get()) body->setAngularVelocity({0, 0, 0});
}

void TarMoveSphere::onAdvance(engine::Rigidbody& body, float dt) {
    // Like the advance, a frame without a physics step in between continues
    // from the turn still pending, so the roll keeps its rate at any frame rate.
    const engine::Quat rot = reqRot ? toRot : body.rotation();
    const engine::Vec3 to = requestedPosition();
    const engine::Vec3 d = to - prePos;
    if (glm::length(d) > 0) {
        const engine::Vec3 axis = glm::cross(glm::normalize(d), engine::kUp);
        toRot = engine::angleAxis(speedZ * -RollRate * dt, axis) * rot;
        reqRot = true;
    }
    prePos = to;
}

void TarMoveSphere::applyExtraMotion(engine::Rigidbody& body) {
    if (!reqRot) return;
    reqRot = false;
    body.moveRotation(toRot);
}

QUIVER_REGISTER_COMPONENT(TarMoveSphere)

}  // namespace game
