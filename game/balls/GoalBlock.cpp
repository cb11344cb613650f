/*
 * Sorts whatever enters the goal trigger by the layer of its owning object and passes it on: the
 * player to the stage manager and the confetti, balls to their own `BallControl`.
 */
#include "game/balls/GoalBlock.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/balls/BallControl.h"
#include "game/balls/BallManager.h"
#include "game/core/ContentReport.h"
#include "game/feedback/EffectManager.h"
#include "game/stage/GameManager.h"

namespace game {

namespace {

constexpr float ConfettiDelay = 0.1f;
const engine::Vec3 ConfettiLeft{-2.5f, 0, 3};
const engine::Vec3 ConfettiRight{2.5f, 0, 3};

}  // namespace

QUIVER_REGISTER_COMPONENT(GoalBlock)

void GoalBlock::onTriggerEnter(engine::Collider& other) {
    engine::Rigidbody* body = other.attachedRigidbody();
    // Colliders can sit on child objects of a body, so layer and components are read from the
    // object that carries the body; a collider without one stands for itself.
    engine::GameObject& entered = body ? body->gameObject() : other.gameObject();
    const std::string& layer = entered.layerName();
    if (layer == "Player") {
        playerIn();
        return;
    }
    BallControl* ball = entered.getComponent<BallControl>();
    if (!ball) return;
    if (layer == "Ball") {
        // The status test leaves alone a ball that is no longer `Idle`, such as one already lost.
        if (ball->Status() == BallControl::eStatus::Idle) ball->KillBall();
    } else if (layer == "BallHolding") {
        // Counted once: the ball stops hanging in the next physics step.
        if (ball->Status() != BallControl::eStatus::Holding || ball->IsGoalIn()) return;
        ball->GoalIn();
        GameManager* manager = GameManager::Instance();
        BallManager* balls = manager ? manager->BallMngr.get() : nullptr;
        // The ball has gone in by now, so a missing tally costs only the count.
        if (balls)
            balls->CountGoalInBall();
        else if (manager)
            ContentReport::Fault(*manager, "BallMngr is not set",
                                 "balls carried into the goal are not counted");
    }
}

void GoalBlock::playerIn() {
    const engine::Vec3 p = transform().position();
    if (GameManager* manager = GameManager::Instance()) manager->GoalIn(p);
    EffectManager* fx = EffectManager::Instance();
    if (!fx) return;
    fx->DelayRequest(EffectManager::ID::ConfettiC, p + ConfettiLeft, engine::kIdentity, ConfettiDelay);
    fx->DelayRequest(EffectManager::ID::ConfettiC, p + ConfettiRight, engine::kIdentity, ConfettiDelay);
}

}  // namespace game
