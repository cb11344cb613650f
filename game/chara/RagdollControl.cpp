/*
 * Manages a ragdoll from its set-up to its removal. `Set` collects the bodies and arms the
 * component; until then frames and physics steps do nothing. `AddForceReq` and `BreakReq` only
 * record what is wanted, and `onPhysicsStep` carries it out, so that bodies and joints are changed
 * in the physics step. `onUpdate` then watches the root body and destroys the object once it has
 * come to rest, sunk or outlived its time.
 */
#include "game/chara/RagdollControl.h"

#include "engine/core/Engine.h"
#include "engine/physics/CharacterJoint.h"
#include "game/stage/GameManager.h"

namespace game {

namespace {

constexpr float BreakDelay = 0.2f;
constexpr float SnapForce = 0.1f;
constexpr float ExplosionForce = 300;
constexpr float ExplosionRadius = 5;
constexpr float ExplosionLift = 1;
constexpr float StillSpeed = 0.08f;
constexpr float StillTimeLimit = 3;
// This and `KeptJointIndex` are positions in `rigidAry`, which `Set` fills in the order of the
// child search. Reordering the bodies in the hierarchy changes which parts they mean.
constexpr size_t HeadIndex = 2;
constexpr size_t KeptJointIndex = 1;
constexpr float DebugPushDepth = 0.6f;

engine::CharacterJoint* jointOf(const engine::Ref<engine::Rigidbody>& body) {
    return body ? body->getComponent<engine::CharacterJoint>() : nullptr;
}

}  // namespace

void RagdollControl::reflect(engine::TypeBuilder<RagdollControl>& t) {
    QUIVER_FIELD(t, RagdollControl, rigidAry);
    QUIVER_FIELD(t, RagdollControl, stopTime);
    QUIVER_FIELD(t, RagdollControl, hitNum);
    QUIVER_FIELD(t, RagdollControl, timer);
    QUIVER_FIELD(t, RagdollControl, isSet);
    QUIVER_FIELD(t, RagdollControl, isForced);
    QUIVER_FIELD(t, RagdollControl, isBreakReq);
    QUIVER_FIELD(t, RagdollControl, isHeadBreakReq);
    QUIVER_FIELD(t, RagdollControl, isPlayer);
    QUIVER_FIELD(t, RagdollControl, forceVec);
    t.enumField("forceMode", &RagdollControl::forceMode, ForceModeNames);
    QUIVER_FIELD(t, RagdollControl, hitRigid);
    QUIVER_FIELD(t, RagdollControl, maxTime);
    QUIVER_FIELD(t, RagdollControl, PlayerDistSq);
    QUIVER_FIELD(t, RagdollControl, explPos);
    t.property("rootPosition", &RagdollControl::GetPos)
        .method("BreakReq", &RagdollControl::BreakReq)
        .method("DebugBreak", &RagdollControl::DebugBreak);
}

void RagdollControl::Set(bool is_player, engine::Vec3 expos, bool is_break, bool is_head_shot, bool is_crawl,
                         float pl_dist2, float) {
    explPos = expos;
    PlayerDistSq = pl_dist2;
    stopTime = 0;
    hitNum = 0;
    isPlayer = is_player;
    timer = 0;
    std::vector<engine::Rigidbody*> bodies;
    gameObject().getComponentsInChildren<engine::Rigidbody>(bodies);
    rigidAry.assign(bodies.begin(), bodies.end());
    isHeadBreakReq = is_head_shot;
    if (is_break) BreakReq();
    // Crawling wins over a head shot when both are given.
    maxTime = is_crawl ? MaxTimeCrawl : is_head_shot ? MaxTimeHS : MaxTimeNorm;
    isSet = true;
}

void RagdollControl::AddForceReq(engine::Vec3 force, engine::ForceMode mode, engine::Rigidbody* rig) {
    forceVec = force;
    forceMode = mode;
    hitRigid = rig;
    // On a head shot the force is only stored, for `breakHead` to use, and no body push is raised.
    // `Set` must therefore come first, as it decides `isHeadBreakReq`.
    if (!isHeadBreakReq) isForced = true;
}

void RagdollControl::BreakReq() { startRoutine(breakLater()); }

engine::Routine RagdollControl::breakLater() {
    // The delay lets a push requested along with the break act while the body is still in one
    // piece.
    co_await engine::waitSeconds(BreakDelay);
    isBreakReq = true;
}

int RagdollControl::Hit() { return ++hitNum; }

engine::Rigidbody* RagdollControl::root() const {
    return rigidAry.empty() ? nullptr : rigidAry.front().get();
}

engine::Vec3 RagdollControl::GetPos() const {
    const engine::Rigidbody* r = root();
    return r ? r->transform().position() : engine::Vec3(0);
}

void RagdollControl::DebugBreak() {
    Set(false, engine::Vec3(0), true, false, false, 0, 0);
    // This must follow `Set`, which fills the bodies `GetPos` reads and overwrites `explPos`. The
    // blast then sits 0.6 below the root, and the null body makes `applyPush` choose the
    // explosion.
    explPos = GetPos() - engine::Vec3(0, DebugPushDepth, 0);
    AddForceReq(engine::Vec3(0), engine::ForceMode::Impulse, nullptr);
}

void RagdollControl::onPhysicsStep() {
    if (!isSet) return;
    if (isForced) {
        isForced = false;
        applyPush();
    }
    if (isBreakReq) {
        isBreakReq = false;
        breakBody();
    }
    if (isHeadBreakReq) {
        isHeadBreakReq = false;
        breakHead();
    }
}

void RagdollControl::applyPush() {
    if (hitRigid) {
        hitRigid->addForce(forceVec, forceMode);
    } else if (engine::Rigidbody* r = root()) {
        // Only the root is pushed; the other bodies are dragged along through their joints.
        r->addExplosionForce(ExplosionForce, explPos, ExplosionRadius, ExplosionLift,
                             engine::ForceMode::Impulse);
    }
}

void RagdollControl::breakBody() {
    for (size_t i = 0; i < rigidAry.size(); ++i) {
        if (i == KeptJointIndex) continue;
        // The joint isn't removed here: its limit drops so low that the next load above 0.1 snaps
        // it. Bodies without a joint are passed over.
        if (engine::CharacterJoint* joint = jointOf(rigidAry[i])) joint->setBreakForce(SnapForce);
    }
}

void RagdollControl::breakHead() {
    // Index 2 needs at least three bodies; with fewer, the head shot has no effect.
    if (rigidAry.size() <= HeadIndex) return;
    const engine::Ref<engine::Rigidbody>& head = rigidAry[HeadIndex];
    if (engine::CharacterJoint* joint = jointOf(head)) joint->setBreakForce(SnapForce);
    // The stored force goes to the head whatever body `hitRigid` names.
    if (head) head->addForce(forceVec, forceMode);
}

void RagdollControl::onUpdate() {
    if (!isSet) return;
    const float dt = engine().time().deltaTime();
    timer += dt;
    // The player's ragdoll keeps its timer running but is never removed from here.
    if (isPlayer) return;
    const engine::Rigidbody* r = root();
    if (!r) return;
    const engine::Vec3 v = r->velocity();
    // Squares are compared to avoid a root: the limit is 0.0064. `stopTime` adds up all still
    // frames since `Set`, as moving again doesn't reset it.
    if (glm::dot(v, v) < StillSpeed * StillSpeed) stopTime += dt;
    const GameManager* gm = GameManager::Instance();
    // Without a game manager there is no sea level, and only the two time limits apply.
    const bool sunk = gm && r->transform().position().y < gm->SeaHeight;
    if (stopTime > StillTimeLimit || sunk || timer > maxTime) engine().world().destroy(gameObject());
}

QUIVER_REGISTER_COMPONENT(RagdollControl)

}  // namespace game
