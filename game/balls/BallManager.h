#pragma once
/// The stage's tally of balls carried into the goal and of the highest height
/// at which a ball came to rest in the goal hole. One per stage scene, reached
/// as `GameManager::BallMngr`. The tallies are public state for the trace and
/// the stage; nothing in the game turns them into a result.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class BallManager : public engine::Component {
  public:
    /// `MaxGoalPosY` before any ball has come to rest in the goal hole.
    static constexpr float NoGoalPosY = -100.0f;

    static void reflect(engine::TypeBuilder<BallManager>& t);

    void RenewMaxGoalPosY(float y) { MaxGoalPosY = y; }
    /// One more ball carried into the goal (called by the goal block).
    void CountGoalInBall() { GoalInNum += 1; }

    /// Highest resting height of a ball in the goal hole; only ever raised by the balls.
    float MaxGoalPosY = NoGoalPosY;
    /// Balls carried into the goal.
    int GoalInNum = 0;

  protected:
    void onStart() override;
};

}  // namespace game
