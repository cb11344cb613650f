/*
 * Registers the goal tallies and their methods by name, and at start resets the height mark; the
 * ball count is left alone.
 */
#include "game/balls/BallManager.h"

namespace game {

void BallManager::reflect(engine::TypeBuilder<BallManager>& t) {
    QUIVER_FIELD(t, BallManager, MaxGoalPosY);
    QUIVER_FIELD(t, BallManager, GoalInNum);
    t.method("RenewMaxGoalPosY", &BallManager::RenewMaxGoalPosY)
        .method("CountGoalInBall", &BallManager::CountGoalInBall);
}
QUIVER_REGISTER_COMPONENT(BallManager)

void BallManager::onStart() { MaxGoalPosY = NoGoalPosY; }

}  // namespace game
