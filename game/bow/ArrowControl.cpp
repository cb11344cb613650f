/*
 * Runs one pooled arrow as a small state machine. `Restart` clears the previous flight and arms
 * `Init`; the next physics step launches the arrow and enters `Fly`. In flight the physics steps
 * turn the nose, the frame updates watch the fall limit, and a contact picks the ending by layer.
 * The arrow then goes back to the pool, in some cases leaving a separate pierced arrow on what it
 * hit, or rests in `Vanish` until its timer runs out.
 */
#include "game/bow/ArrowControl.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TrailRenderer.h"
#include "game/core/ObjectPool.h"
#include "game/gimmicks/GmkBarrel.h"
#include "game/items/CoinControl.h"
#include "game/stage/GameManager.h"
#include "game/targets/TargetBase.h"

namespace game {

void ArrowControl::reflect(engine::TypeBuilder<ArrowControl>& t) {
    QUIVER_FIELD(t, ArrowControl, rb);
    QUIVER_FIELD(t, ArrowControl, col);
    QUIVER_FIELD(t, ArrowControl, trail);
    t.enumField("status", &ArrowControl::status, eStatusNames);
    QUIVER_FIELD(t, ArrowControl, initVel);
    QUIVER_FIELD(t, ArrowControl, prePos);
    QUIVER_FIELD(t, ArrowControl, generatedId);
    QUIVER_FIELD(t, ArrowControl, timer);
}
QUIVER_REGISTER_COMPONENT(ArrowControl)

void ArrowControl::Restart(engine::Vec3 vel, int genId) {
    generatedId = genId;
    if (rb) {
        // A reused arrow may come back from `Vanish` with body and collider off, and both endings
        // switch the trail off, so all three are enabled again here.
        rb->setEnabled(true);
        rb->setVelocity(engine::Vec3(0));
        rb->setAngularVelocity(engine::Vec3(0));
    }
    if (col) col->setEnabled(true);
    if (trail) trail->setEnabled(true);
    initVel = vel;
    // A position left from the previous flight would make the first nose turn follow the jump
    // between the two places.
    prePos = transform().position();
    timer = 0;
    status = eStatus::Init;
}

engine::Vec3 ArrowControl::GetVel() const { return rb ? rb->velocity() : engine::Vec3(0); }

void ArrowControl::onStart() {
    // An arrow placed by hand in a scene (no creator restarted it) launches itself.
    if (status == eStatus::None) Restart({0, 0, 10}, 0);
}

void ArrowControl::onPhysicsStep() {
    if (status == eStatus::Init) {
        launch();
    } else if (status == eStatus::Fly) {
        turnNose();
    }
}

void ArrowControl::launch() {
    status = eStatus::Fly;
    if (!rb) return;
    // `vanishArrow` leaves the body kinematic, and a kinematic body does not respond to forces.
    rb->setKinematic(false);
    // Restart zeroed the velocity, so the change makes it exactly initVel.
    rb->addForce(initVel, engine::ForceMode::VelocityChange);
}

void ArrowControl::turnNose() {
    if (!rb) return;
    const engine::Vec3 p = rb->position();
    const engine::Vec3 d = p - prePos;
    prePos = p;
    // Without movement there is no direction to look along, so the nose keeps its rotation.
    if (d == engine::Vec3(0)) return;
    // With a step of 0.02 s the nose turns at most 360 * 0.02 = 7.2 degrees, so a sharp bend is
    // followed over several steps.
    const float maxDegrees = TurnRate * engine().time().fixedDeltaTime();
    rb->moveRotation(engine::rotateTowards(rb->rotation(), engine::lookRotation(d), maxDegrees));
}

void ArrowControl::onUpdate() {
    if (status == eStatus::Fly) {
        const float y = rb ? rb->position().y : transform().position().y;
        if (y < FallLimitY) releaseSelf();
    } else if (status == eStatus::Vanish) {
        timer += engine().time().deltaTime();
        if (timer > VanishTime) releaseSelf();
    }
}

void ArrowControl::onCollisionEnter(const engine::Collision& collision) {
    if (status != eStatus::Fly) return;
    engine::GameObject& hit = collision.gameObject();
    const std::string& layer = hit.layerName();
    if (layer == "Target") {
        hitTarget(collision);
    } else if (layer == "Gimmick") {
        hitGimmick(hit);
    } else if (layer == "Obstacle") {
        pierceArrow(hit.transform());
        releaseSelf();
    } else if (layer == "Item") {
        hitItem(hit);
    } else {
        vanishArrow();
    }
}

void ArrowControl::hitTarget(const engine::Collision& collision) {
    engine::Transform& hit = collision.transform();
    // Damage goes to the component on the root of the hierarchy, while the pierced arrow is
    // attached to the struck transform itself. A root without a `TargetBase` still stops the
    // arrow.
    if (TargetBase* target = hit.root().gameObject().getComponent<TargetBase>()) {
        const engine::ContactPoint& first = collision.contact(0);
        // A hit refused (the stage is over, the target already down) still stops the arrow.
        std::ignore = target->Damage(first.point, first.normal, 1);
    }
    pierceArrow(hit);
    releaseSelf();
}

void ArrowControl::hitGimmick(engine::GameObject& hit) {
    releaseSelf();
    if (GmkBarrel* barrel = hit.getComponent<GmkBarrel>()) {
        barrel->Damage();
    } else {
        pierceArrow(hit.transform());
    }
}

void ArrowControl::hitItem(engine::GameObject& hit) {
    // An object in the layer "Item" without a `CoinControl` also ends the flight, but gets no
    // pierced arrow.
    CoinControl* coin = hit.getComponent<CoinControl>();
    // A coin already taken lets the arrow fly on.
    if (!coin || coin->Damage()) releaseSelf();
}

void ArrowControl::releaseSelf() {
    ObjectPool::instance()->ReleasePooledObject(gameObject());
    if (trail) trail->setEnabled(false);
}

void ArrowControl::vanishArrow() {
    if (rb) {
        rb->setVelocity(engine::Vec3(0));
        rb->setAngularVelocity(engine::Vec3(0));
        rb->setKinematic(true);
        // A resting arrow touches nothing; out of the physics world it costs
        // nothing either (thousands lie on the ground in a long volley).
        rb->setEnabled(false);
    }
    if (col) col->setEnabled(false);
    if (trail) trail->setEnabled(false);
    // The arrow is not released yet: `onUpdate` counts `timer` up from the zero set by `Restart`
    // and releases it once `VanishTime` has passed.
    status = eStatus::Vanish;
}

void ArrowControl::pierceArrow(engine::Transform& tarTrns) {
    const GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // The arrow seen sticking in the object is a second pooled object, placed at this arrow's
    // current pose and parented to what was hit so that it moves along with it.
    engine::GameObject* pierced = ObjectPool::instance()->GetPooledObject(
        gm->prefabArrowPierced, transform().position(), transform().rotation());
    if (pierced) pierced->transform().setParent(&tarTrns, true);
}

}  // namespace game
