/*
 * Spins the object each frame and handles two kinds of contact separately: solid collisions
 * produce only a smoke effect, and trigger entries only damage a held ball. Layer names decide
 * which objects count, and no state is kept between calls.
 */
#include "game/gimmicks/GmkSpikeCylinder.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/balls/BallControl.h"
#include "game/feedback/EffectManager.h"

namespace game {

void GmkSpikeCylinder::onUpdate() {
    engine::Transform& tr = transform();
    // Multiplying on the right applies the turn about the object's own up axis, even when it is
    // tilted. At 60 frames per second each step is 1.5 degrees.
    tr.setLocalRotation(tr.localRotation() *
                        engine::angleAxis(RotSpd * engine().time().deltaTime(), engine::kUp));
}

void GmkSpikeCylinder::onCollisionEnter(const engine::Collision& collision) {
    if (collision.gameObject().layerName() != "Player") return;
    EffectManager* fx = EffectManager::Instance();
    if (!fx) return;
    // Only the first contact is used, so a collision makes one puff however many points touch.
    const engine::ContactPoint& contact = collision.contact(0);
    // The contact normal points from the character into the roller; the puff
    // goes the other way, level with the ground.
    const engine::Vec3 away{-contact.normal.x, 0, -contact.normal.z};
    fx->Request(EffectManager::ID::SmokeS, contact.point, engine::lookRotation(away));
}

void GmkSpikeCylinder::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& obj = other.gameObject();
    if (obj.layerName() != "BallHolding") return;
    if (BallControl* ball = obj.getComponent<BallControl>()) ball->Damage();
}

QUIVER_REGISTER_COMPONENT(GmkSpikeCylinder)

}  // namespace game
