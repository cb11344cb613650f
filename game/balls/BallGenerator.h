#pragma once
/// The ball spawner: each batch drops `genMax` loose balls at random points of
/// its area (its local X and Z scale, centred on it), 0.25 above it. When and
/// how often it spawns is the spawner base's decision.
///
/// It also hands out the ball numbers of the whole run (`GetTotalBallNum`),
/// shared with the fountains: numbers only rise, across spawners and stages.

#include "engine/core/LoadContext.h"
#include "engine/core/TypeRegistry.h"
#include "game/targets/CommonGenerator.h"

namespace game {

class BallGenerator : public CommonGenerator {
  public:
    static void reflect(engine::TypeBuilder<BallGenerator>& t);

    /// The next ball number; the run's first ball gets 1.
    static int GetTotalBallNum() { return ++totalBallNum; }
    /// Back to the value at program start (tests start each case from here).
    static void ResetForTests() { totalBallNum = 0; }

    /// Drops `genMax` balls from the pool, each restarted loose with its number.
    void GenerateMain() override;

    /// The last ball number handed out (for the trace).
    int TotalBallNum() const { return totalBallNum; }

    // ---- scene-editor values ----
    /// The ball template; carries `BallControl`.
    engine::TemplateRef prefabBall;
    /// Balls per batch.
    int genMax = 0;

  private:
    static inline int totalBallNum = 0;
};

}  // namespace game
