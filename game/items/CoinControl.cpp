/*
 * Runs a coin's life from reuse to release. `Restart` resets the state and requests a throw,
 * `onPhysicsStep` carries it out once, and the coin ends either when `onUpdate` sees its time run
 * out or when `Damage` collects it. Both ends go through `release`, which deactivates the object
 * instead of destroying it, so it can be reused.
 */
#include "game/items/CoinControl.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/feedback/SoundManager.h"
#include "game/stage/GameManager.h"

namespace game {

namespace {

constexpr float CoinSoundVolume = 0.5f;

}  // namespace

void CoinControl::reflect(engine::TypeBuilder<CoinControl>& t) {
    QUIVER_FIELD(t, CoinControl, rb);
    QUIVER_FIELD(t, CoinControl, timer);
    QUIVER_FIELD(t, CoinControl, isAlive);
    QUIVER_FIELD(t, CoinControl, reqJump);
}

engine::Rigidbody* CoinControl::body() {
    if (!rb) rb = getComponent<engine::Rigidbody>();
    return rb.get();
}

void CoinControl::Restart() {
    if (engine::Rigidbody* r = body()) {
        // The throw is added to the current velocity, so motion left from an earlier use would
        // distort it.
        r->setVelocity(engine::Vec3(0));
        r->setAngularVelocity(engine::Vec3(0));
    }
    timer = 0;
    isAlive = true;
    reqJump = true;
}

void CoinControl::onPhysicsStep() {
    if (!reqJump) return;
    // Cleared before the body is checked, so a coin without a Rigidbody drops the request instead
    // of retrying each step.
    reqJump = false;
    engine::Rigidbody* r = body();
    if (!r) return;
    engine::Random& random = engine().random();
    // Drawn in the order X, Z, Y.
    const float x = random.range(-1.0f, 1.0f);
    const float z = random.range(-2.0f, 2.0f);
    const float y = random.range(6.0f, 12.0f);
    r->addForce({x, y, z}, engine::ForceMode::VelocityChange);
}

void CoinControl::onUpdate() {
    timer += engine().time().deltaTime();
    if (timer > LifeTime) release();
}

void CoinControl::release() { gameObject().setActive(false); }

bool CoinControl::Damage() {
    if (!isAlive) return false;
    // Cleared before anything is counted, so a second hit on the same coin cannot count it twice.
    isAlive = false;
    const engine::Vec3 position = transform().position();
    release();
    if (GameManager* manager = GameManager::Instance()) {
        manager->PickCoin();
        manager->RequestCoinEff(position);
    }
    SoundManager::PlayAt(SoundManager::ID::SeGetCoin, position, CoinSoundVolume);
    return true;
}

QUIVER_REGISTER_COMPONENT(CoinControl)

}  // namespace game
