#include "game/balls/BallControl.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collision.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "game/balls/BallGenerator.h"
#include "game/balls/BallManager.h"
#include "game/core/ContentReport.h"
#include "game/core/ObjectPool.h"
#include "game/stage/GameManager.h"

namespace game {

namespace {

/// Break force of a joint about to break in the next physics step.
constexpr float BreakNow = 0.001f;
/// Break force of a damaged joint: it breaks under the ball's own weight.
constexpr float BreakByWeight = 0.01f;
/// Up to this much is added to `brkForce`, so the balls of a chain do not all give at once.
constexpr float BreakForceSpread = 100.0f;
constexpr float SpoutSpeed = 8.0f;
constexpr float SpoutSpread = 0.8f;
constexpr float SpoutSideways = 0.1f;
/// Into the goal: down and forward.
const engine::Vec3 GoalPush{0, -3.5f, 3.5f};
constexpr float PopMin = 3.0f;
constexpr float PopMax = 9.0f;
/// Seconds in the goal before a resting height counts.
constexpr float SettleTime = 2.0f;
constexpr float RestSpeedSq = 0.0001f;
/// Joints a ball may carry at once: its own, and one broken in this frame and gone at its end.
constexpr std::size_t JointsAtOnce = 2;
/// Balls made and not yet destroyed, in every world.
std::size_t g_balls = 0;

}  // namespace

const engine::EnumNames BallControl::eStatusNames = {
    {"Idle", 0}, {"Holding", 1}, {"Expl", 2}, {"GoalIn", 3}, {"End", 4}};

void BallControl::reflect(engine::TypeBuilder<BallControl>& t) {
    QUIVER_FIELD(t, BallControl, rb);
    QUIVER_FIELD(t, BallControl, brkForce);
    QUIVER_FIELD(t, BallControl, UniqueId);
    QUIVER_FIELD(t, BallControl, GoalPosY);
    QUIVER_FIELD(t, BallControl, IsHanged);
    t.enumField("status", &BallControl::status, eStatusNames);
    QUIVER_FIELD(t, BallControl, myJnt);
    QUIVER_FIELD(t, BallControl, hangingBall);
    QUIVER_FIELD(t, BallControl, hangingBallId);
    QUIVER_FIELD(t, BallControl, layerRope);
    QUIVER_FIELD(t, BallControl, layerBall);
    QUIVER_FIELD(t, BallControl, layerBallHolding);
    QUIVER_FIELD(t, BallControl, timer);
    QUIVER_FIELD(t, BallControl, reqSpout);
    QUIVER_FIELD(t, BallControl, isGoalIn);
    QUIVER_FIELD(t, BallControl, isHoleIn);
    QUIVER_FIELD(t, BallControl, reqAcc);
    QUIVER_FIELD(t, BallControl, reqDamage);
    t.method("KillBall", &BallControl::KillBall)
        .method("GoalIn", &BallControl::GoalIn)
        .method("HoleIn", &BallControl::HoleIn)
        .method("Damage", &BallControl::Damage);
}
QUIVER_REGISTER_COMPONENT(BallControl)

void BallControl::onCreate() {
    const engine::Layers& layers = engine().world().layers();
    layerRope = layers.layerIndex("Rope");
    layerBall = layers.layerIndex("Ball");
    layerBallHolding = layers.layerIndex("BallHolding");
    // A ball hangs by one joint, added at its hook in play, and for the rest of
    // the frame a broken one may still be there beside a new one: memory for
    // as many as all balls may add is kept ready from when each ball is made,
    // so hooking on takes nothing from the system heap.
    counted = true;
    ++g_balls;
    engine::Joint::reserve<engine::HingeJoint>(JointsAtOnce * g_balls);
    gameObject().reserveComponents(gameObject().components().size() + JointsAtOnce);
}

BallControl::~BallControl() {
    if (counted) --g_balls;
}

void BallControl::onStart() {
    // A ball placed by hand in a scene (no requester restarted it) takes its number now.
    if (UniqueId == 0) Restart(BallGenerator::GetTotalBallNum(), false);
}

engine::HingeJoint* BallControl::Joint() const { return myJnt.get(); }

BallControl* BallControl::HangingBall() const {
    BallControl* above = hangingBall.get();
    return above && above->UniqueId == hangingBallId ? above : nullptr;
}

// ---- operations ----

void BallControl::Restart(int totalNo, bool isSpout) {
    UniqueId = totalNo;
    status = eStatus::Idle;
    hangingBall = nullptr;
    hangingBallId = 0;
    isGoalIn = false;
    isHoleIn = false;
    reqAcc = false;
    reqDamage = false;
    timer = 0;
    GoalPosY = 0;
    IsHanged = false;
    reqSpout = isSpout;
    if (layerBall >= 0) gameObject().setLayer(layerBall);
    if (rb) {
        rb->setVelocity(engine::Vec3(0));
        rb->setAngularVelocity(engine::Vec3(0));
    }
    // Every joint on the object, not only ours: nothing may tie a fresh ball to its past.
    while (engine::HingeJoint* joint = gameObject().getComponent<engine::HingeJoint>())
        engine().world().destroy(*joint);
    myJnt = nullptr;
}

void BallControl::KillBall() {
    setStatus(eStatus::End);
    timer = EndTime;
}

void BallControl::GoalIn() {
    engine::HingeJoint* joint = myJnt.get();
    if (!joint) return;
    joint->setBreakForce(BreakNow);
    isGoalIn = true;
    reqAcc = true;
}

void BallControl::HoleIn() { isHoleIn = true; }

void BallControl::Damage() {
    if (engine::HingeJoint* joint = myJnt.get()) joint->setBreakForce(BreakByWeight);
}

void BallControl::setStatus(eStatus next) {
    if (next == status) return;
    if (next == eStatus::End) destroyJoint();
    if (next == eStatus::Holding && layerBallHolding >= 0) gameObject().setLayer(layerBallHolding);
    timer = 0;
    status = next;
}

void BallControl::destroyJoint() {
    if (engine::HingeJoint* joint = myJnt.get()) engine().world().destroy(*joint);
    myJnt = nullptr;
    letGoOfHangingBall();
}

void BallControl::letGoOfHangingBall() {
    if (BallControl* above = HangingBall()) above->IsHanged = false;
    hangingBall = nullptr;
    hangingBallId = 0;
}

float BallControl::randomBreakForce() const {
    return brkForce + engine().random().value() * BreakForceSpread;
}

// ---- contacts ----

void BallControl::onCollisionEnter(const engine::Collision& collision) {
    if (isGoalIn) return;
    if (status == eStatus::Idle) {
        hookOn(collision);
    } else if (status == eStatus::Holding) {
        reHook(collision);
    }
}

void BallControl::hookOn(const engine::Collision& collision) {
    engine::GameObject& other = collision.gameObject();
    BallControl* otherBall = nullptr;
    if (other.layer() != layerRope) {
        if (other.layer() != layerBallHolding) return;
        otherBall = other.getComponent<BallControl>();
        if (!otherBall || otherBall->IsHanged) return;
    }
    auto& joint = gameObject().addComponent<engine::HingeJoint>();
    myJnt = &joint;
    joint.setEnablePreprocessing(false);
    joint.setAnchor(transform().inverseTransformPoint(collision.contact(0).point));
    setStatus(eStatus::Holding);
    engine::Rigidbody* otherBody = collision.rigidbody();
    // Without a body to hang from, the ball hangs from a fixed point that load never breaks.
    if (!otherBody) return;
    joint.setConnectedBody(otherBody);
    float force = randomBreakForce();
    if (otherBall) {
        force *= 0.5f;
        otherBall->IsHanged = true;
        hangingBall = otherBall;
        hangingBallId = otherBall->UniqueId;
    }
    joint.setBreakForce(force);
}

void BallControl::reHook(const engine::Collision& collision) {
    engine::HingeJoint* joint = myJnt.get();
    engine::Rigidbody* rope = collision.rigidbody();
    // A rope without a body cannot take the ball; it stays on what it hangs from.
    if (!joint || !rope || collision.gameObject().layer() != layerRope) return;
    letGoOfHangingBall();
    joint->setConnectedBody(rope);
    joint->setBreakForce(randomBreakForce());
}

void BallControl::onJointBreak(float) {
    myJnt = nullptr;
    letGoOfHangingBall();
    if (isGoalIn) {
        // Set directly: the ball keeps the layer "BallHolding", which the goal hole looks for.
        if (status != eStatus::GoalIn) {
            status = eStatus::GoalIn;
            timer = 0;
        }
        return;
    }
    reqDamage = true;
    setStatus(eStatus::End);
}

// ---- physics step ----

void BallControl::onPhysicsStep() {
    if (!rb) return;
    if (reqSpout) {
        reqSpout = false;
        engine::Random& random = engine().random();
        const float x = random.range(-SpoutSideways, SpoutSideways);
        const float z = random.range(-SpoutSideways, SpoutSideways);
        const float y = SpoutSpeed + random.range(0.0f, SpoutSpread);
        rb->addForce({x, y, z}, engine::ForceMode::VelocityChange);
    }
    if (reqAcc) {
        reqAcc = false;
        rb->addForce(GoalPush, engine::ForceMode::VelocityChange);
    }
    if (reqDamage) {
        reqDamage = false;
        rb->addForce(engine::kUp * engine().random().range(PopMin, PopMax),
                     engine::ForceMode::VelocityChange);
    }
}

// ---- frame ----

void BallControl::onUpdate() {
    lossCheck();
    const float dt = engine().time().deltaTime();
    switch (status) {
        case eStatus::End:
            endUpdate(dt);
            break;
        case eStatus::GoalIn:
            goalInUpdate(dt);
            break;
        case eStatus::Holding:
            holdingUpdate();
            break;
        case eStatus::Idle:
        case eStatus::Expl:
            break;
    }
}

void BallControl::lossCheck() {
    const engine::Vec3 p = rb ? rb->position() : transform().position();
    if (p.y < LimitY) {
        if (!isGoalIn) setStatus(eStatus::End);
        return;
    }
    const GameManager* manager = GameManager::Instance();
    if (manager && p.z < manager->BallCullZ) setStatus(eStatus::End);
}

void BallControl::endUpdate(float dt) {
    timer += dt;
    if (timer > EndTime) ObjectPool::instance()->ReleasePooledObject(gameObject());
}

void BallControl::goalInUpdate(float dt) {
    timer += dt;
    if (timer <= SettleTime || !isHoleIn || !rb) return;
    const engine::Vec3 v = rb->velocity();
    if (!rb->isSleeping() && glm::dot(v, v) >= RestSpeedSq) return;
    const float y = rb->position().y;
    if (y >= GoalPosY) return;
    GoalPosY = y;
    const GameManager* manager = GameManager::Instance();
    BallManager* balls = manager ? manager->BallMngr.get() : nullptr;
    if (manager && !balls)
        ContentReport::Fault(*manager, "BallMngr is not set", "the goal's highest resting ball is not kept");
    if (balls && y > balls->MaxGoalPosY) balls->MaxGoalPosY = y;
}

void BallControl::holdingUpdate() {
    engine::HingeJoint* joint = myJnt.get();
    if (!joint || hangingBallId == 0) return;
    // The ball above is lost, or gone back to the pool and reused as another ball.
    const BallControl* above = HangingBall();
    if (!above || above->status == eStatus::End) joint->setBreakForce(BreakNow);
}

}  // namespace game
