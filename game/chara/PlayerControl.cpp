/*
 * Turns joystick input into forces on a rigid body. `onUpdate` decides what is wanted and leaves
 * it in `dir`, `toRot` and the request flags; `onPhysicsStep` clears each flag as it applies it.
 * `isKnockBack` and `reqKnockBack` are raised together but live apart: the first blocks input for
 * a time, the second triggers a single push.
 */
#include "game/chara/PlayerControl.h"

#include "engine/core/Engine.h"
#include "game/core/ContentReport.h"
#include "game/stage/GameManager.h"

namespace game {

namespace {

constexpr float KnockBackTime = 0.5f;
constexpr float FallOutY = -10;
constexpr float GameOverWait = 0.1f;
constexpr float TurnDegreesPerSecond = 1200;
constexpr float LookScale = 4;
constexpr float SteerSpeed = 8.5f;
constexpr float SteerGain = 1000;
constexpr float ForwardPush = 600;
constexpr float GoalPush = 1200;
constexpr float DownForce = 1000;

engine::FloatingJoystick* findStick(engine::World& world) {
    engine::GameObject* canvas = world.find("CanvasInput");
    if (!canvas) return nullptr;
    // Only direct children of the canvas are searched, so the stick must not be nested deeper.
    for (engine::Transform* child : canvas->transform().children()) {
        if (child->gameObject().name() == "Floating Joystick")
            return child->gameObject().getComponent<engine::FloatingJoystick>();
    }
    return nullptr;
}

}  // namespace

void PlayerControl::reflect(engine::TypeBuilder<PlayerControl>& t) {
    QUIVER_FIELD(t, PlayerControl, rb);
    QUIVER_FIELD(t, PlayerControl, stick);
    QUIVER_FIELD(t, PlayerControl, anim);
    QUIVER_FIELD(t, PlayerControl, dir);
    QUIVER_FIELD(t, PlayerControl, toRot);
    QUIVER_FIELD(t, PlayerControl, timer);
    QUIVER_FIELD(t, PlayerControl, knockBackDir);
    QUIVER_FIELD(t, PlayerControl, reqPos);
    QUIVER_FIELD(t, PlayerControl, reqRot);
    QUIVER_FIELD(t, PlayerControl, reqKnockBack);
    QUIVER_FIELD(t, PlayerControl, isGoalIn);
    QUIVER_FIELD(t, PlayerControl, isKnockBack);
    QUIVER_FIELD(t, PlayerControl, isGameOver);
    t.property("speed", &PlayerControl::GetSpeed).method("GoalIn", &PlayerControl::GoalIn);
}

float PlayerControl::GetSpeed() const { return rb ? glm::length(rb->velocity()) : 0.0f; }

void PlayerControl::KnockBack(engine::Vec3 direction) {
    knockBackDir = direction;
    isKnockBack = true;
    reqKnockBack = true;
}

void PlayerControl::GoalIn() { isGoalIn = true; }

void PlayerControl::onStart() {
    rb = getComponent<engine::Rigidbody>();
    if (!rb) ContentReport::Fault(*this, "no Rigidbody", "the runner stands still");
    anim = gameObject().getComponentInChildren<engine::Animator>();
    engine::FloatingJoystick* found = findStick(engine().world());
    if (!found)
        ContentReport::Fault(*this, "the scene has no \"CanvasInput\" with a \"Floating Joystick\"",
                             "the stick steers nothing; the runner only runs ahead");
    stick = found;
}

void PlayerControl::onUpdate() {
    // This comes before the early returns, so the legs follow the body's speed during a knock-back
    // and after game over as well.
    if (anim) anim->setFloat(hsSpeed, GetSpeed());
    if (isGameOver) return;
    const float dt = engine().time().deltaTime();
    if (isKnockBack) {
        timer += dt;
        if (timer > KnockBackTime) {
            timer = 0;
            isKnockBack = false;
        }
        return;
    }
    if (transform().position().y < FallOutY) {
        // The flag latches, so the game over is requested in one frame only; nothing here clears
        // it.
        isGameOver = true;
        if (GameManager* gm = GameManager::Instance()) gm->GameOver(GameOverWait);
        return;
    }
    if (!isGoalIn) readStick(dt);
}

void PlayerControl::readStick(float dt) {
    if (!stick) return;
    const float v = stick->vertical();
    const float h = stick->horizontal();
    // A centred stick raises no request: there is no direction to face, and the body isn't braked
    // but keeps its motion under the constant pushes.
    if (engine::approximately(v, 0) && engine::approximately(h, 0)) return;
    dir = {h, 0, v};
    reqPos = true;
    // The scale lengthens the vector without changing the direction it faces.
    const engine::Quat target = engine::lookRotation(engine::Vec3(LookScale * h, 0, LookScale * v));
    const engine::Quat current = rb ? rb->rotation() : transform().rotation();
    // The turn is limited per frame: at 0.02 s it is at most 24 degrees, so a half turn takes 0.15
    // s.
    toRot = engine::rotateTowards(current, target, TurnDegreesPerSecond * dt);
    reqRot = true;
}

void PlayerControl::onPhysicsStep() {
    const GameManager* gm = GameManager::Instance();
    if (!gm || !gm->IsReady || !rb) return;
    if (reqKnockBack) {
        reqKnockBack = false;
        rb->addForce(knockBackDir * KnockBackSpeed, engine::ForceMode::VelocityChange);
    }
    if (reqPos) {
        reqPos = false;
        const engine::Vec3 v = rb->velocity();
        // The force grows with the gap between wanted and actual velocity and so fades as the body
        // gets there. With `dir.x` 1 and a sideways speed of 2.5 it is (8.5 - 2.5) × 1000 = 6000;
        // above 8.5 it turns into a brake. Y stays 0 to leave falling alone.
        rb->addForce({(dir.x * SteerSpeed - v.x) * SteerGain, 0, (dir.z * SteerSpeed - v.z) * SteerGain});
    }
    if (reqRot) {
        reqRot = false;
        rb->moveRotation(toRot);
    }
    // The forward and downward pushes need no request and act in each ready step, even during a
    // knock-back.
    rb->addForce({0, 0, isGoalIn ? GoalPush : ForwardPush});
    rb->addForce({0, -DownForce, 0});
}

QUIVER_REGISTER_COMPONENT(PlayerControl)

}  // namespace game
