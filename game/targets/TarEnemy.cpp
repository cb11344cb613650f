/*
 * Runs the enemy as a state machine: onUpdate picks the work for the current status, and the
 * methods here change status through setStatus, which also drives the animator and restarts the
 * shared timer. Hits and the end line come in through Death, ExplDamage and Attack, which check
 * the state before they act. A blast kill only records its force, and the next physics step
 * applies it. When the death time has run out, the enemy leaves the registry, and the stage ends
 * if nobody is left.
 */
#include "game/targets/TarEnemy.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "game/stage/GameManager.h"
#include "game/targets/TarEnemyGenerator.h"
#include "game/targets/TargetManager.h"

namespace game {

TarEnemy::TarEnemy()
    : hsSpeed(engine::Animator::stringToHash("Spd_f")),
      hsTrgDeath(engine::Animator::stringToHash("TrgDeath")),
      hsTrgAttack(engine::Animator::stringToHash("TrgAttack")) {}

void TarEnemy::reflect(engine::TypeBuilder<TarEnemy>& t) {
    t.base<TargetBase>();
    QUIVER_FIELD(t, TarEnemy, speedZ);
    QUIVER_FIELD(t, TarEnemy, ampX);
    QUIVER_FIELD(t, TarEnemy, angRatio);
    QUIVER_FIELD(t, TarEnemy, theta);
    QUIVER_FIELD(t, TarEnemy, orgX);
    t.enumField("status", &TarEnemy::status, eStatusNames);
    QUIVER_FIELD(t, TarEnemy, timer);
    QUIVER_FIELD(t, TarEnemy, generator);
    QUIVER_FIELD(t, TarEnemy, reqExpl);
    QUIVER_FIELD(t, TarEnemy, explPos);
}

void TarEnemy::SetParam(TarEnemyGenerator& gen) {
    generator = &gen;
    lifeMax = gen.MaxLife;
    life = gen.MaxLife;
    speedZ = gen.Speed;
    ampX = gen.AmpX;
    angRatio = gen.AngRatio;
}

void TarEnemy::onStart() {
    // A spawned enemy keeps the life its spawner gave it.
    if (!generator) life = lifeMax;
    anim = gameObject().getComponentInChildren<engine::Animator>();
    std::vector<engine::Rigidbody*> bodies;
    gameObject().getComponentsInChildren<engine::Rigidbody>(bodies);
    rigidAry.assign(bodies.begin(), bodies.end());
    // The weave swings around this X rather than the current one, so its sideways steps do not add
    // up to a drift.
    orgX = transform().position().x;
}

void TarEnemy::Attack() {
    if (status != eStatus::Walk) return;
    setStatus(eStatus::Attack);
    transform().setRotation(engine::fromEuler({0, 180, 0}));
    if (GameManager* gm = GameManager::Instance()) gm->GameOver(1.0f);
}

void TarEnemy::Death(engine::Vec3) {
    if (status == eStatus::Walk || status == eStatus::Freeze) setStatus(eStatus::Death);
}

void TarEnemy::ExplDamage(engine::Vec3 pos) {
    if (status != eStatus::Walk) return;
    // Blasts bypass Damage, so the life is taken here: an enemy with 4 lives keeps 1 and freezes,
    // one with 3 or fewer dies.
    life -= ExplDamageVal;
    if (life > 0) {
        setStatus(eStatus::Freeze);
        return;
    }
    setStatus(eStatus::Expl);
    const engine::Vec3 p = transform().position();
    // The force starts halfway between blast and enemy, at the height of the enemy's root: a blast
    // at x 4 and an enemy at x 2 give x 3.
    explPos = {(pos.x + p.x) * 0.5f, p.y, (pos.z + p.z) * 0.5f};
    reqExpl = true;
}

void TarEnemy::onUpdate() {
    const GameManager* gm = GameManager::Instance();
    // Once the stage is cleared no state advances, and a death countdown already running stops
    // too.
    if (!gm || gm->IsClear) return;
    const float dt = engine().time().deltaTime();
    switch (status) {
        case eStatus::Init:
            if (gm->IsReady) setStatus(eStatus::Walk);
            break;
        case eStatus::Walk:
            walkUpdate(dt);
            break;
        case eStatus::Death:
        case eStatus::Expl:
            deathUpdate(dt);
            break;
        case eStatus::Freeze:
            freezeUpdate(dt);
            break;
        case eStatus::Idle:
        case eStatus::Attack:
        case eStatus::End:
            break;
    }
}

void TarEnemy::onPhysicsStep() {
    if (!reqExpl) return;
    // The request is dropped before the body is looked up, so one kill gives at most one push.
    reqExpl = false;
    if (rigidAry.empty()) return;
    if (engine::Rigidbody* body = rigidAry.front().get())
        body->addExplosionForce(ExplForce, explPos, ExplRadius);
}

void TarEnemy::walkUpdate(float dt) {
    engine::Transform& tr = transform();
    const engine::Vec3 p = tr.position();
    const float z = p.z - speedZ * dt;
    float x = p.x;
    if (ampX != 0) {
        // The phase is read before it advances, so from theta 0 the first step stays on orgX. With
        // angRatio 1 the phase gains pi per second, a full swing every 2 seconds.
        x = orgX + ampX * std::sin(theta);
        theta += angRatio * std::numbers::pi_v<float> * dt;
        const engine::Quat along = engine::lookRotation({x - p.x, 0, z - p.z});
        // The turn towards the step just made is capped, at 1.5 degrees for a frame of 1/60 s, so
        // the body does not snap round.
        tr.setRotation(engine::rotateTowards(tr.rotation(), along, TurnSpeed * dt));
    }
    tr.setPosition({x, p.y, z});
}

void TarEnemy::deathUpdate(float dt) {
    timer += dt;
    if (timer <= DeathTime) return;
    // End has no work in onUpdate, so the removal below happens once.
    setStatus(eStatus::End);
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // Without a registry nothing else is counted: this was the last enemy.
    const int left = gm->TargetMngr ? gm->TargetMngr->DelList(*this) : 0;
    if (left == 0) gm->StageEnd();
}

void TarEnemy::freezeUpdate(float dt) {
    timer += dt;
    if (timer > FreezeTime) setStatus(eStatus::Walk);
}

void TarEnemy::setStatus(eStatus next) {
    // Asking for the current state again must neither fire its trigger a second time nor restart
    // the timer.
    if (next == status) return;
    if (status == eStatus::Walk) setSpeedParam(0);
    switch (next) {
        case eStatus::Walk:
            setSpeedParam(0.5f);
            break;
        case eStatus::Attack:
            fireTrigger(hsTrgAttack);
            break;
        case eStatus::Death:
            fireTrigger(hsTrgDeath);
            break;
        case eStatus::Expl:
            // The body goes limp so the blast can fling it.
            if (engine::Animator* a = anim.get()) a->setEnabled(false);
            break;
        default:
            break;
    }
    status = next;
    // Stun and death share this timer. An enemy shot 0.3 s into its stun still gets the full 2.5 s
    // of death because the count restarts here.
    timer = 0;
}

void TarEnemy::setSpeedParam(float value) {
    if (engine::Animator* a = anim.get()) a->setFloat(hsSpeed, value);
}

void TarEnemy::fireTrigger(int id) {
    if (engine::Animator* a = anim.get()) a->setTrigger(id);
}

QUIVER_REGISTER_COMPONENT(TarEnemy)

}  // namespace game
