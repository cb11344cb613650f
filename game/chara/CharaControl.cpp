/*
 * Runs a course runner, player or NPC, as a state machine over status. The per-frame work advances
 * the current status and picks the next, while contacts and outside calls such as ForceSlide and
 * PickGem change status, flags and counters. Frame code mostly does not push the body itself: it
 * leaves moveVec, speed and the request flags, which the physics step turns into velocity, forces
 * and position. Landing likewise takes two steps, as a contact raises isLanding and the next
 * update acts on it. Runs finish through End into None, where nothing more happens.
 */
#include "game/chara/CharaControl.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/bow/CameraControl.h"
#include "game/chara/GroundProbe.h"
#include "game/chara/WaterRing.h"
#include "game/core/ContentReport.h"
#include "game/feedback/EffectManager.h"
#include "game/feedback/SoundManager.h"
#include "game/stage/GameManager.h"

namespace game {

namespace {

using Fx = EffectManager::ID;
using Se = SoundManager::ID;

/// Downward push that keeps a runner pressed onto the course, newtons.
constexpr float PressDownForce = 1000.0f;
/// Sideways drive speed while running with a sideways `moveVec`, and per gem.
constexpr float RunSideSpeed = 5.0f;
constexpr float SideSpeedPerGem = 0.2f;
constexpr float KnockBackSpeed = 6.0f;
// Seconds a knocked-back runner waits before running again.
constexpr float KnockBackTime = 0.3f;
// Seconds from the knock-out to End. With EndTime added, a runner that hits an obstacle reaches
// None after about 2.7 seconds.
constexpr float FuttobiTime = 1.5f;
constexpr float EndTime = 1.2f;
// Longest stay in Landing, in seconds; the landing animation has to finish within it for the
// confetti to start.
constexpr float LandingTime = 2.0f;
// Units per second squared: a runner at speed 6 needs 1.5 seconds to stop.
constexpr float LoseDecel = 4.0f;
constexpr float TrailHeight = 0.7f;
constexpr float TrailTurnSpeed = 45.0f;
// Seconds in the air after which the jump trail is stopped even if the runner is still flying.
constexpr float TrailTime = 2.0f;
constexpr float CoinTextDelay = 0.5f;

void requestFx(Fx id, engine::Vec3 pos) {
    if (EffectManager* fx = EffectManager::Instance()) fx->Request(id, pos);
}

void stopParticles(const engine::Ref<engine::ParticleSystem>& ps) {
    if (ps) ps->stop();
}

bool layerIs(const engine::GameObject& obj, std::string_view name) { return obj.layerName() == name; }

}  // namespace

// The numbers must agree with the values of eStatus, because reflect pairs this table with the
// status field.
const engine::EnumNames CharaControl::StatusNames = {
    {"Idle", 0},    {"Run", 1},     {"Slide", 2}, {"JumpStart", 3}, {"JumpAir", 4}, {"KnockBack", 5},
    {"Futtobi", 6}, {"Landing", 7}, {"Fall", 8},  {"Lose", 9},      {"End", 10},    {"None", 11},
};

void CharaControl::reflect(engine::TypeBuilder<CharaControl>& t) {
    QUIVER_FIELD(t, CharaControl, trnsFootL);
    QUIVER_FIELD(t, CharaControl, trnsFootR);
    QUIVER_FIELD(t, CharaControl, meshObj);
    QUIVER_FIELD(t, CharaControl, colli);
    QUIVER_FIELD(t, CharaControl, trnsHead);
    t.enumField("status", &CharaControl::status, StatusNames);
    QUIVER_FIELD(t, CharaControl, rb);
    QUIVER_FIELD(t, CharaControl, anim);
    QUIVER_FIELD(t, CharaControl, maxSpeed);
    QUIVER_FIELD(t, CharaControl, speed);
    QUIVER_FIELD(t, CharaControl, accel);
    QUIVER_FIELD(t, CharaControl, timer);
    QUIVER_FIELD(t, CharaControl, jumpVel);
    QUIVER_FIELD(t, CharaControl, jumpPower);
    QUIVER_FIELD(t, CharaControl, jumpStartPos);
    QUIVER_FIELD(t, CharaControl, jumpLength);
    QUIVER_FIELD(t, CharaControl, takeOffPower);
    QUIVER_FIELD(t, CharaControl, moveVec);
    QUIVER_FIELD(t, CharaControl, knockBackDir);
    QUIVER_FIELD(t, CharaControl, pickedCoin);
    QUIVER_FIELD(t, CharaControl, pickedGem);
    QUIVER_FIELD(t, CharaControl, waterHeight);
    QUIVER_FIELD(t, CharaControl, effWaterRing);
    QUIVER_FIELD(t, CharaControl, effAir);
    QUIVER_FIELD(t, CharaControl, effAirParticle);
    QUIVER_FIELD(t, CharaControl, orgLayer);
    QUIVER_FIELD(t, CharaControl, level);
    QUIVER_FIELD(t, CharaControl, tarX);
    QUIVER_FIELD(t, CharaControl, setPos);
    QUIVER_FIELD(t, CharaControl, slidLineNo);
    QUIVER_FIELD(t, CharaControl, cameraCtrl);
    QUIVER_FIELD(t, CharaControl, IsPlayer);
    QUIVER_FIELD(t, CharaControl, reqSetPos);
    QUIVER_FIELD(t, CharaControl, reqJump);
    QUIVER_FIELD(t, CharaControl, reqKnockBack);
    QUIVER_FIELD(t, CharaControl, onJumpBoard);
    QUIVER_FIELD(t, CharaControl, isLanding);
    QUIVER_FIELD(t, CharaControl, isJumped);
    QUIVER_FIELD(t, CharaControl, landingEnd);
    QUIVER_FIELD(t, CharaControl, goalIn);
    QUIVER_FIELD(t, CharaControl, isInWater);
    QUIVER_FIELD(t, CharaControl, doNotjump);
    QUIVER_FIELD(t, CharaControl, isDead);
    t.property("Speed", &CharaControl::Speed)
        .property("JumpLength", &CharaControl::JumpLength)
        .property("GetSpeed", &CharaControl::GetSpeed)
        .property("IsAlive", &CharaControl::IsAlive)
        .method("RequestAnimEff", &CharaControl::RequestAnimEff)
        .method("PickGem", &CharaControl::PickGem)
        .method("GoalIn", &CharaControl::GoalIn);
}
QUIVER_REGISTER_COMPONENT(CharaControl)

// ---- read by others ----

float CharaControl::GetSpeed() const { return rb ? glm::length(rb->velocity()) : 0.0f; }

engine::Vec3 CharaControl::GetVelocity() const { return rb ? rb->velocity() : engine::Vec3(0); }

// ---- first frame ----

void CharaControl::onStart() {
    IsPlayer = layerIs(gameObject(), "Player");
    // Taken while the runner is still in its own layer; slideUpdate restores it after ForceSlide
    // has switched layers.
    orgLayer = gameObject().layer();
    speed = 0;
    accel = Acc;
    status = eStatus::Idle;
    jumpPower = InitJumpPower;
    // Level 1 selects the first NPC power, and any other level the second.
    if (IsPlayer)
        maxSpeed = static_cast<float>(InitRunPower) * RunUnit;
    else
        maxSpeed = static_cast<float>(level == 1 ? InitRunPowerNpc1 : InitRunPowerNpc2) * RunUnit;
    moveVec = engine::kForward;
    // -1 stands for no line, so ForceSlide cannot start a slide for a line numbered -1.
    slidLineNo = -1;
    anim = getComponent<engine::Animator>();
    rb = getComponent<engine::Rigidbody>();
    if (!rb) ContentReport::Fault(*this, "no Rigidbody", "the runner stands still");
    if (engine::Camera* cam = engine::Camera::main()) cameraCtrl = cam->getComponent<CameraControl>();
}

// ---- each frame ----

void CharaControl::onUpdate() {
    const GameManager* gm = GameManager::Instance();
    if (!gm || !gm->IsReady) return;
    const float dt = engine().time().deltaTime();
    if (isInWater) WaterRing::Follow(effWaterRing, transform().position(), waterHeight);
    // Sampled once before the switch, so landingUpdate sees the animator as it was when this
    // update began.
    if (anim) animState = anim->getCurrentAnimatorStateInfo(0);
    switch (status) {
        case eStatus::Idle:
            // Idle lasts until the next update of a ready stage. A fall that ends on the course
            // comes back to Run this way.
            setStatusDirect(eStatus::Run);
            break;
        case eStatus::Run:
            runUpdate(dt);
            break;
        case eStatus::Slide:
            slideUpdate();
            break;
        case eStatus::JumpStart:
            jumpStartUpdate();
            break;
        case eStatus::JumpAir:
            jumpAirUpdate(dt);
            break;
        case eStatus::KnockBack:
            timer += dt;
            if (timer > KnockBackTime) setStatusDirect(eStatus::Run);
            break;
        case eStatus::Futtobi:
            timer += dt;
            if (timer > FuttobiTime) setStatusDirect(eStatus::End);
            break;
        case eStatus::Landing:
            landingUpdate(dt);
            break;
        case eStatus::Fall:
            fallUpdate();
            break;
        case eStatus::Lose:
            loseUpdate(dt);
            break;
        case eStatus::End:
            endUpdate();
            break;
        case eStatus::None:
            break;
    }
}

// Changes the status without calling Enter. Resetting the timer here is what lets each status read
// it as the time since it was entered.
void CharaControl::setStatusDirect(eStatus next) {
    status = next;
    timer = 0;
}

void CharaControl::setStatus(eStatus next) {
    if (next == eStatus::Slide) {
        // A slide that ends a fall starts from standing.
        if (status == eStatus::Fall) Enter(status, eStatus::Idle);
        // driveBody keeps the vertical velocity during a slide, so a leftover fall speed would
        // otherwise carry on into it.
        if (rb) rb->setVelocity(engine::Vec3(0));
    }
    // Enter needs the old status as well as the new one, so it must run before setStatusDirect
    // overwrites it.
    Enter(status, next);
    if (next == eStatus::KnockBack) reqKnockBack = true;
    setStatusDirect(next);
}

void CharaControl::setAnimSpeed(float s) {
    if (anim) anim->setSpeed(s);
}

void CharaControl::runUpdate(float dt) {
    // A gem raises only maxSpeed; the speed then climbs to it here at the rate of accel.
    speed = std::min(speed + accel * dt, maxSpeed);
    FollowSpeed(speed, Running);
    if (goalIn)
        inputJump();
    else
        moveVec = engine::kForward;
    // Downward speed alone could be a bump or a slope, so the ground probe must also find nothing.
    // It runs only once the speed test has passed.
    if (rb && rb->velocity().y < GroundProbe::FallingSpeed &&
        !GroundProbe::HasGround(engine(), transform().position()))
        Fall();
}

void CharaControl::Fall() {
    // runUpdate gets here after inputJump, so a status that is no longer Run must not be turned
    // into a fall.
    if (status != eStatus::Run) return;
    // The request carries a zero velocity, so the next physics step adds nothing and the body
    // falls on with the velocity it has.
    jumpVel = engine::Vec3(0);
    reqJump = true;
    jumpStartPos = transform().position();
    setStatus(eStatus::Fall);
}

void CharaControl::fallUpdate() {
    if (isLanding) {
        // Touching "Land" set doNotjump and finishes the run in Landing; "Ground" or "Line" leads
        // back through Idle to Run.
        setStatus(doNotjump ? eStatus::Landing : eStatus::Idle);
        isLanding = false;
        if (isInWater) {
            const engine::Vec3 p = rb ? rb->position() : transform().position();
            // The splash belongs on the water surface, so only x and z come from the body.
            const engine::Vec3 at{p.x, waterHeight, p.z};
            requestFx(Fx::SplashS, at);
            SoundManager::PlayAt(Se::SeSplash, at, 0.5f);
        }
        return;
    }
    const GameManager* gm = GameManager::Instance();
    if (gm && transform().position().y < gm->SeaHeight) setStatusDirect(eStatus::End);
}

void CharaControl::ForceSlide(engine::Vec3 tarpos, int lineno) {
    if (lineno == slidLineNo) {
        slidLineNo = -1;
        return;
    }
    slidLineNo = lineno;
    gameObject().setLayer(engine().world().layers().layerIndex("CharaNoHit"));
    const engine::Vec3 p = transform().position();
    // Only z snaps to the target line; the sideways distance is covered by driveBody while the
    // status is Slide.
    setPos = {p.x, p.y, tarpos.z};
    reqSetPos = true;
    setStatus(eStatus::Slide);
    tarX = tarpos.x;
    // A target at exactly the runner's x counts as left, and slideUpdate's p.x <= tarX then ends
    // the slide at once.
    moveVec = tarpos.x > p.x ? engine::kRight : -engine::kRight;
}

void CharaControl::slideUpdate() {
    const engine::Vec3 p = rb ? rb->position() : transform().position();
    // Comparing by direction accepts an overshoot: sliding right to 2.0, a body at 2.1 has arrived
    // and is set back to 2.0.
    const bool reached = moveVec.x > 0 ? p.x >= tarX : p.x <= tarX;
    if (!reached) return;
    setPos = {tarX, p.y, p.z};
    reqSetPos = true;
    // Stops the sideways drive; before the goal, runUpdate points moveVec forward again in the
    // next frame.
    moveVec = engine::Vec3(0);
    if (rb) rb->setVelocity(engine::Vec3(0));
    setStatusDirect(eStatus::Run);
    gameObject().setLayer(orgLayer);
}

void CharaControl::jumpStartUpdate() {
    // takeOffPower scales height and distance alike: at 1.5, a speed of 10 gives a forward launch
    // of 15.
    jumpVel = {0, takeOffPower * static_cast<float>(jumpPower) * JumpUnit, takeOffPower * speed};
    reqJump = true;
    setStatus(eStatus::JumpAir);
    const engine::Vec3 p = transform().position();
    jumpStartPos = p;
    requestFx(Fx::Landing, p);
    SoundManager::PlayAt(Se::SeJump, p, 1);
    // applyOneRequest adds jumpVel to the current velocity, so the body is stopped first to make
    // jumpVel the whole launch velocity.
    if (rb) rb->setVelocity(engine::Vec3(0));
    // A take-off power of exactly 1 or less leaves no trail.
    if (takeOffPower > 1) {
        EffectManager* fx = EffectManager::Instance();
        const engine::TemplateRef trail = fx ? fx->GetPrefab(Fx::JumpAir) : nullptr;
        // Effects without a template (the jump trail has none) make no object.
        if (trail) {
            engine::GameObject& obj = engine().world().instantiate(
                *trail, engine::Pose{p + engine::kUp * TrailHeight, engine::kIdentity});
            effAir = &obj;
            effAirParticle = obj.getComponent<engine::ParticleSystem>();
        }
    }
}

void CharaControl::jumpAirUpdate(float dt) {
    timer += dt;
    const engine::Vec3 p = transform().position();
    // Counts distance along the course only, so sideways drift does not lengthen a jump.
    if (isJumped) jumpLength = p.z - jumpStartPos.z;
    if (effAir && effAirParticle && effAirParticle->isPlaying()) {
        engine::Transform& trail = effAir->transform();
        trail.setPosition(p + engine::kUp * TrailHeight);
        const engine::Vec3 v = GetVelocity();
        // A zero velocity has no direction to look along, so the trail keeps its rotation.
        if (v != engine::Vec3(0))
            trail.setRotation(
                engine::rotateTowards(trail.rotation(), engine::lookRotation(v), TrailTurnSpeed * dt));
        if (timer > TrailTime) effAirParticle->stop();
    }
    const GameManager* gm = GameManager::Instance();
    // Tested before the sea, so a runner that touched down counts as landed even if it is below
    // SeaHeight in the same frame.
    if (isLanding) {
        setStatus(eStatus::Landing);
        isLanding = false;
        stopParticles(effAirParticle);
    } else if (gm && p.y < gm->SeaHeight) {
        setStatusDirect(eStatus::End);
        stopParticles(effAirParticle);
    }
}

void CharaControl::landingUpdate(float dt) {
    timer += dt;
    // If the animation has not got far enough by now, the runner ends without confetti.
    if (timer > LandingTime) {
        setStatusDirect(eStatus::End);
        return;
    }
    // The hash test skips frames in which the animator still reports another state. normalizedTime
    // counts clip lengths, so 1.1 means one full play and a tenth more; landingEnd lets this pass
    // once.
    if (landingEnd || animState.nameHash != hsLanding || animState.normalizedTime <= 1.1f) return;
    landingEnd = true;
    if (anim) anim->crossFadeInFixedTime(hsIdle, 0.1f);
    launchConfetti();
}

void CharaControl::launchConfetti() {
    GameManager* gm = GameManager::Instance();
    EffectManager* fx = EffectManager::Instance();
    if (gm && !gm->TrnsLand)
        ContentReport::Fault(*gm, "TrnsLand is not set", "runners that land launch no confetti");
    if (!gm || !gm->TrnsLand || !fx) return;
    const engine::Vec3 p = transform().position();
    // Truncation towards zero: a landing less than one area short still counts as area 0.
    const int area = static_cast<int>((p.z - gm->TrnsLand->position().z) / AreaUnit);
    // Landing 2.5 area lengths past TrnsLand gives area 2 and all three bursts; 1.5 lengths short
    // gives -1 and none.
    if (area < 0) return;
    // Using the camera's x lines the bursts up with the view when the runner lands off to one
    // side.
    const float x = cameraCtrl ? cameraCtrl->transform().position().x : p.x;
    fx->DelayRequest(Fx::Confetti, {x, p.y + 3, p.z}, engine::kIdentity, 0.3f);
    if (area >= 1) fx->DelayRequest(Fx::Confetti, {x, p.y + 5, p.z}, engine::kIdentity, 1.0f);
    if (area >= 2) fx->DelayRequest(Fx::Confetti, {x, p.y + 4, p.z}, engine::kIdentity, 1.7f);
}

void CharaControl::loseUpdate(float dt) {
    // Kept unclamped for the test below: at speed 0.05 and a 1/60 second frame it is about -0.017,
    // so speed becomes 0 and the status End. A result of exactly 0 waits one more frame.
    const float next = speed - LoseDecel * dt;
    speed = std::max(next, 0.0f);
    FollowSpeed(speed, Slowing);
    if (next < 0) setStatusDirect(eStatus::End);
}

void CharaControl::endUpdate() {
    timer += engine().time().deltaTime();
    if (timer > EndTime) setStatusDirect(eStatus::None);
}

void CharaControl::RequestAnimEff(std::string strKind) { Footstep(strKind, transform()); }

// ---- each physics step ----

void CharaControl::onPhysicsStep() {
    if (!rb) return;
    // driveBody sets the velocity outright, so it goes first and the request then builds on the
    // result.
    driveBody();
    applyOneRequest();
}

void CharaControl::driveBody() {
    // Water slows only the horizontal drive; vy is passed through unchanged so that gravity keeps
    // working.
    const float water = isInWater ? WaterDampen : 1.0f;
    const float gemSide = SideSpeedPerGem * static_cast<float>(pickedGem);
    const float vy = rb->velocity().y;
    switch (status) {
        case eStatus::Run:
        case eStatus::Lose:
            rb->addForce(-engine::kUp * PressDownForce);
            // With 5 gems and a sideways moveVec of 1, the sideways speed out of water is 5 + 0.2
            // * 5 = 6.
            rb->setVelocity({moveVec.x * (RunSideSpeed + gemSide) * water, vy, moveVec.z * speed * water});
            break;
        case eStatus::Slide:
            rb->setVelocity({moveVec.x * (SlideSpeed + gemSide) * water, vy, moveVec.z});
            break;
        // In the air, when knocked back or after landing, the velocity is left to the physics and
        // the requests.
        default:
            break;
    }
}

// Handles at most one request per physics step, in the order jump, position, knock-back. The
// others stay raised: with all three pending, the knock-back comes in the third step.
void CharaControl::applyOneRequest() {
    if (reqJump) {
        reqJump = false;
        rb->addForce(jumpVel, engine::ForceMode::VelocityChange);
    } else if (reqSetPos) {
        reqSetPos = false;
        rb->movePosition(setPos);
    } else if (reqKnockBack) {
        reqKnockBack = false;
        const float water = isInWater ? WaterDampen : 1.0f;
        // As a velocity change this does not depend on the body's mass; a unit direction gives 6
        // units per second out of water.
        rb->addForce(knockBackDir * (KnockBackSpeed * water), engine::ForceMode::VelocityChange);
    }
}

// ---- contacts ----

void CharaControl::onCollisionEnter(const engine::Collision& collision) {
    const engine::GameObject& other = collision.gameObject();
    const bool ground = layerIs(other, "Ground");
    const bool line = layerIs(other, "Line");
    const bool land = layerIs(other, "Land");
    // Both airborne statuses return before the obstacle and runner tests, so a falling or jumping
    // runner is neither knocked out nor knocked back by a contact.
    if (status == eStatus::Fall) {
        if (ground || line || land) isLanding = true;
        if (land) doNotjump = true;
        return;
    }
    if (status == eStatus::JumpAir) {
        if (!(ground || line || land)) return;
        // Only raises the flag; jumpAirUpdate changes the status in the next frame.
        isLanding = true;
        if (!ground) {
            RequestAnimEff("footstep_l");
            RequestAnimEff("footstep_r");
        }
        const engine::Vec3 p = transform().position();
        requestFx(Fx::Landing, p);
        SoundManager::PlayAt(Se::SeLanding, p, 0.3f);
        return;
    }
    if (layerIs(other, "Obstacle")) {
        Futtobi(collision.contact(0).point);
        const engine::Vec3 p = transform().position();
        if (EffectManager* fx = EffectManager::Instance())
            fx->DelayRequest(Fx::SmokeS_Red, p + engine::kUp, engine::kIdentity, 0.1f);
        SoundManager::PlayAt(Se::SeImpact, p, 1);
    } else if ((layerIs(other, "Npc") || layerIs(other, "Player")) &&
               engine::approximately(moveVec.z, 1.0f) && aheadOnSameLine(other)) {
        // Both runners may get this contact, but only the rear one finds the other ahead, so the
        // front one is not slowed.
        KnockBack(-engine::kForward, 0);
        SoundManager::PlayAt(Se::SeImpactNpc, transform().position(), 0.4f);
    }
}

bool CharaControl::aheadOnSameLine(const engine::GameObject& other) const {
    engine::Vec3 d = other.transform().position() - transform().position();
    d.y = 0;
    const float len = glm::length(d);
    // Two runners at the same spot have no direction between them, and the division below would
    // fail.
    if (len <= 0) return false;
    return engine::approximately(glm::dot(d / len, engine::kForward), 1.0f);
}

// The impact point does not change the knock-out.
void CharaControl::Futtobi(engine::Vec3) {
    // Further contacts must not restart the timer and so prolong the knock-out.
    if (status == eStatus::Futtobi) return;
    isDead = true;
    if (meshObj) meshObj->setActive(false);
    if (colli) colli->setEnabled(false);
    setStatusDirect(eStatus::Futtobi);
    // With the collider off nothing would hold the body up, so it is made kinematic and stays
    // where it was hit.
    if (rb) rb->setKinematic(true);
    setAnimSpeed(0);
}

void CharaControl::KnockBack(engine::Vec3 dir, int kbLevel) {
    reqKnockBack = true;
    knockBackDir = dir;
    setStatusDirect(eStatus::KnockBack);
    // From 10 the speed drops to 4, and it builds up again only once Run resumes.
    speed *= 0.4f;
    requestFx(kbLevel != 0 ? Fx::SmokeS_Red : Fx::SmokeS, transform().position() + engine::kUp);
}

void CharaControl::SetInWater(bool flg, float h) {
    waterHeight = h + WaterRing::Lift;
    // Set compares the old isInWater with the new flag, so the member may be updated only after
    // this call.
    WaterRing::Set(engine().world(), effWaterRing, isInWater, flg, transform().position(), waterHeight);
    isInWater = flg;
}

void CharaControl::PickGem() {
    ++pickedGem;
    // Computed afresh from the gem count, so maxSpeed and pickedGem cannot drift apart.
    maxSpeed = static_cast<float>(InitRunPower + pickedGem) * RunUnit;
    if (GameManager* gm = GameManager::Instance()) gm->TextGemUpdate(pickedGem);
}

void CharaControl::PickCoin(engine::Vec3 pos) {
    ++pickedCoin;
    if (GameManager* gm = GameManager::Instance()) gm->RequestCoinEff(pos);
    // Each coin starts its own delayed update, so quick pick-ups overlap.
    startRoutine(updateCoinText());
}

engine::Routine CharaControl::updateCoinText() {
    co_await engine::waitSeconds(CoinTextDelay);
    // Reads the count after the wait: with coins at 0 and 0.2 seconds, the first update at 0.5
    // already shows both.
    if (GameManager* gm = GameManager::Instance()) gm->TextCoinUpdate(pickedCoin);
}

}  // namespace game
