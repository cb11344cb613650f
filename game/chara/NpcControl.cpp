/*
 * Drives a computer-controlled runner as a state machine split between the frame update and the
 * physics step. The update advances the current status and decides speed and sideways direction;
 * the physics step turns those into body velocity, but only while running or stopping. Contacts
 * and knock-backs arrive in between and leave flags, isLanding and reqKnockBack, which the next
 * fall update or physics step consumes. A runner that drops below the sea surface is destroyed
 * after a short delay.
 */
#include "game/chara/NpcControl.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/chara/GroundProbe.h"
#include "game/chara/WaterRing.h"
#include "game/core/ContentReport.h"
#include "game/feedback/EffectManager.h"
#include "game/feedback/SoundManager.h"
#include "game/stage/GameManager.h"

namespace game {

namespace {

constexpr float SpeedUnit = 1.8f;
constexpr float SwerveSpeed = 2.5f;
constexpr float KnockBackTime = 0.3f;
constexpr float DeleteDelay = 0.3f;
constexpr float StopDecel = 6;
constexpr float ProbeRadius = 0.3f;
constexpr float ProbeHeight = 1;
constexpr float ProbeLength = 5;
constexpr float SideStep = 1.5f;
constexpr float FloorProbeLength = 2;
constexpr float ObstacleCheckIntvl = 0.5f;
constexpr float HeavyKnockBack = 9;
constexpr float LightKnockBack = 6.3f;
/// Least backward part of a contact's horizontal normal (as a share of its
/// length) that counts as a hit from the front: some 0.06 degrees past sideways.
constexpr float FrontHitTolerance = 1e-3f;
constexpr float SeaSplashLift = 0.05f;
constexpr float SmokeLift = 1;

}  // namespace

void NpcControl::reflect(engine::TypeBuilder<NpcControl>& t) {
    QUIVER_FIELD(t, NpcControl, level);
    QUIVER_FIELD(t, NpcControl, trnsFootL);
    QUIVER_FIELD(t, NpcControl, trnsFootR);
    t.enumField("status", &NpcControl::status, eStatusNames);
    QUIVER_FIELD(t, NpcControl, rb);
    QUIVER_FIELD(t, NpcControl, anim);
    QUIVER_FIELD(t, NpcControl, maxSpeed);
    QUIVER_FIELD(t, NpcControl, speed);
    QUIVER_FIELD(t, NpcControl, accel);
    QUIVER_FIELD(t, NpcControl, timer);
    QUIVER_FIELD(t, NpcControl, moveVec);
    QUIVER_FIELD(t, NpcControl, knockBackDir);
    QUIVER_FIELD(t, NpcControl, knockBackLevel);
    QUIVER_FIELD(t, NpcControl, grndCheckMask);
    QUIVER_FIELD(t, NpcControl, rayCheckMask);
    QUIVER_FIELD(t, NpcControl, checkIntvl);
    QUIVER_FIELD(t, NpcControl, waterHeight);
    QUIVER_FIELD(t, NpcControl, effWaterRing);
    QUIVER_FIELD(t, NpcControl, isInWater);
    QUIVER_FIELD(t, NpcControl, isLanding);
    QUIVER_FIELD(t, NpcControl, reqKnockBack);
    t.method("SetLevel", &NpcControl::SetLevel)
        .method("Goalin", &NpcControl::Goalin)
        .method("GoalExit", &NpcControl::GoalExit)
        .method("RequestAnimEff", &NpcControl::RequestAnimEff);
}

void NpcControl::onStart() {
    anim = gameObject().getComponentInChildren<engine::Animator>();
    rb = getComponent<engine::Rigidbody>();
    if (!rb) ContentReport::Fault(*this, "no Rigidbody", "the runner stands still");
    status = eStatus::Idle;
    speed = 0;
    accel = 2;
    moveVec = {0, 0, 1};
    engine::Random& random = engine().random();
    if (level == 1) {
        maxSpeed = random.range(1.5f, 2.5f) * SpeedUnit;
        checkIntvl = random.range(0.5f, 1.5f);
    } else {
        maxSpeed = random.range(2.0f, 3.0f) * SpeedUnit;
        checkIntvl = random.range(0.5f, 1.0f);
    }
    const engine::Layers& layers = engine().world().layers();
    grndCheckMask = static_cast<int>(layers.mask({"Default", "Ground"}));
    rayCheckMask = static_cast<int>(layers.mask({"Default", "Obstacle", "Gimmick"}));
}

void NpcControl::onUpdate() {
    const GameManager* gm = GameManager::Instance();
    if (!gm || !gm->IsReady) return;
    const float dt = engine().time().deltaTime();
    if (isInWater) WaterRing::Follow(effWaterRing, transform().position(), waterHeight);
    animState = anim ? anim->getCurrentAnimatorStateInfo(0) : engine::AnimatorStateInfo{};
    switch (status) {
        // Idle lasts a single update once play is ready, both at the start and after a landing.
        case eStatus::Idle:
            status = eStatus::Run;
            timer = 0;
            break;
        case eStatus::Run:
            runUpdate(dt);
            break;
        // The physics step leaves the velocity alone in this status, so the push carries the body
        // until the time is up; going back to Run sooner would overwrite it.
        case eStatus::KnockBack:
            timer += dt;
            if (timer > KnockBackTime) {
                status = eStatus::Run;
                timer = 0;
            }
            break;
        case eStatus::Fall:
            fallUpdate();
            break;
        case eStatus::Stop:
            stopUpdate(dt);
            break;
        case eStatus::Delete:
            timer += dt;
            if (timer > DeleteDelay) engine().world().destroy(gameObject());
            break;
        default:
            break;
    }
}

void NpcControl::runUpdate(float dt) {
    speed = std::min(speed + accel * dt, maxSpeed);
    FollowSpeed(speed, Running);
    // The cheap velocity test comes first, so the ground is probed only while the body is actually
    // dropping.
    if (rb && rb->velocity().y < GroundProbe::FallingSpeed &&
        !GroundProbe::HasGround(engine(), transform().position())) {
        Fall();
        return;
    }
    timer += dt;
    if (timer > checkIntvl) {
        timer = 0;
        lookAhead();
    }
}

// Looks 5 units ahead from 1 unit above the feet and picks a sideways direction. With the start at
// (0, 1, 0) and a hit at (0, 1, 4), the side point is (1.5, 1, 4): if the way towards it is free
// and there is floor below it, the runner swerves to +X. Otherwise it takes -X, which gets no
// probe of its own. A clear way ahead ends the swerve.
void NpcControl::lookAhead() {
    const engine::Vec3 start = transform().position() + engine::Vec3(0, ProbeHeight, 0);
    engine::Vec3 hit{0};
    if (!CheckRay(start, engine::kForward, ProbeLength, rayCheckMask, hit)) {
        moveVec.x = 0;
        return;
    }
    const engine::Vec3 side = hit + engine::Vec3(SideStep, 0, 0);
    engine::Vec3 unused{0};
    if (CheckRay(start, glm::normalize(side - start), ProbeLength, rayCheckMask, unused))
        moveVec.x = -1;
    else if (CheckRay(side, -engine::kUp, FloorProbeLength, grndCheckMask, unused))
        moveVec.x = 1;
    else
        moveVec.x = -1;
    // Replaces the random interval for good: after its first obstacle the runner looks ahead every
    // half second or so.
    checkIntvl = ObstacleCheckIntvl;
}

bool NpcControl::CheckRay(engine::Vec3 startPos, engine::Vec3 dir, float dist, int layerMask,
                          engine::Vec3& hitPos) const {
    // Triggers are ignored, so a gate in the layer "Gimmick" that has only a trigger collider does
    // not make the runner swerve.
    const auto hit = engine().service<engine::PhysicsWorld>().sphereCast(
        startPos, ProbeRadius, dir, dist, static_cast<unsigned>(layerMask), engine::QueryTriggers::Ignore);
    // A miss zeroes the position, so callers must go by the return value and not by the point.
    hitPos = hit ? hit->point : engine::Vec3(0);
    return hit.has_value();
}

// Only a running character can begin to fall; one that is knocked back over an edge falls after it
// has returned to Run and failed the ground test there.
void NpcControl::Fall() {
    if (status == eStatus::Run) setStatus(eStatus::Fall);
}

void NpcControl::fallUpdate() {
    // Landing is checked before the sea height, so a runner that touched ground is kept even if it
    // is below the surface. Its speed is not reset, and it runs on from the value it had.
    if (isLanding) {
        setStatus(eStatus::Idle);
        isLanding = false;
        if (isInWater) splash(false);
        return;
    }
    const GameManager* gm = GameManager::Instance();
    if (gm && transform().position().y < gm->SeaHeight) {
        status = eStatus::Delete;
        timer = 0;
        splash(true);
    }
}

void NpcControl::splash(bool big) {
    const engine::Vec3 p = transform().position();
    // waterHeight already includes the ring's lift, so only the sea height needs one added.
    float height = waterHeight;
    if (big) {
        const GameManager* gm = GameManager::Instance();
        height = (gm ? gm->SeaHeight : p.y) + SeaSplashLift;
    }
    const engine::Vec3 at{p.x, height, p.z};
    if (EffectManager* fx = EffectManager::Instance())
        fx->Request(big ? EffectManager::ID::Splash : EffectManager::ID::SplashS, at);
    SoundManager::PlayAt(SoundManager::ID::SeSplash, at, big ? 1.0f : 0.5f);
}

void NpcControl::stopUpdate(float dt) {
    const float slowed = speed - StopDecel * dt;
    speed = std::max(0.0f, slowed);
    FollowSpeed(speed, Slowing);
    // Tests the unclamped value, since the clamped speed can never be negative. At 60 fps a step
    // takes off 0.1, so a speed of 0.05 becomes -0.05, is stored as 0 and ends the stop.
    if (slowed < 0) {
        status = eStatus::End;
        timer = 0;
    }
}

void NpcControl::setStatus(eStatus next) {
    // Enter receives both the old and the new status, so it must run before status is overwritten.
    Enter(status, next);
    if (next == eStatus::KnockBack) reqKnockBack = true;
    status = next;
    timer = 0;
}

// Only records the push; the next physics step applies it. The direction should have unit length
// because it is scaled directly by the strength. A repeated knock restarts the timer and halves
// the speed again, from 4 to 2 to 1, but before the next step only the latest direction counts.
void NpcControl::KnockBack(engine::Vec3 dir, int kbLevel) {
    knockBackDir = dir;
    knockBackLevel = kbLevel;
    reqKnockBack = true;
    status = eStatus::KnockBack;
    timer = 0;
    speed *= 0.5f;
    if (EffectManager* fx = EffectManager::Instance())
        fx->Request(EffectManager::ID::SmokeS, transform().position() + engine::Vec3(0, SmokeLift, 0));
}

void NpcControl::Goalin() {
    // Leaving the layer "Npc" also means that other runners' contact handling no longer counts
    // this one as something to be knocked back by.
    gameObject().setLayer(engine().world().layers().layerIndex("GrndOnly"));
    if (GameManager* gm = GameManager::Instance()) gm->CharaGoalIn();
}

void NpcControl::GoalExit() {
    status = eStatus::Stop;
    timer = 0;
}

void NpcControl::SetInWater(bool flg, float h) {
    waterHeight = h + WaterRing::Lift;
    // Set is given the state before the change as well as the new one, so isInWater may only be
    // updated afterwards.
    WaterRing::Set(engine().world(), effWaterRing, isInWater, flg, transform().position(), waterHeight);
    isInWater = flg;
}

void NpcControl::RequestAnimEff(std::string strKind) { Footstep(strKind, transform()); }

void NpcControl::onCollisionEnter(const engine::Collision& collision) {
    const std::string& layer = collision.collider().gameObject().layerName();
    // While falling, a contact can only mean a landing, and only on "Ground"; obstacles and other
    // runners cause no knock-back then.
    if (status == eStatus::Fall) {
        if (layer == "Ground") isLanding = true;
        return;
    }
    // A runner out of the race (sinking to its removal, stopped for good or
    // switched off) keeps its status: knocked back, it would run on and never go.
    if (status == eStatus::Delete || status == eStatus::End || status == eStatus::None) return;
    const bool obstacle = layer == "Obstacle";
    if (!obstacle && layer != "Npc" && layer != "Player") return;
    engine::Vec3 normal = collision.contact(0).normal;
    normal.y = 0;
    // Only a hit from the front counts: the other side pushes back against the run.
    // A sideways brush's normal carries rounding noise in its forward part, so
    // the normal must point back by more than that.
    if (glm::dot(normal, engine::kForward) >= -FrontHitTolerance * glm::length(normal)) return;
    KnockBack(glm::normalize(normal), obstacle ? 1 : 0);
}

void NpcControl::onPhysicsStep() {
    if (!rb) return;
    if (status == eStatus::Run || status == eStatus::Stop) {
        const float damp = isInWater ? WaterDampen : 1.0f;
        const engine::Vec3 v = rb->velocity();
        // The vertical velocity is passed through unchanged, so gravity keeps acting on a driven
        // body.
        rb->setVelocity({moveVec.x * SwerveSpeed * damp, v.y, moveVec.z * speed * damp});
    }
    // Cleared as it is used, so one request gives one push. It comes after the drive above, which
    // would otherwise overwrite the push if both ran in the same step.
    if (reqKnockBack) {
        reqKnockBack = false;
        const float strength =
            (knockBackLevel != 0 ? HeavyKnockBack : LightKnockBack) * (isInWater ? WaterDampen : 1.0f);
        rb->addForce(knockBackDir * strength, engine::ForceMode::VelocityChange);
    }
}

QUIVER_REGISTER_COMPONENT(NpcControl)

}  // namespace game
