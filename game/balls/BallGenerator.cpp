/*
 * Fills one batch per call: for each ball it draws a random offset, takes an object from the pool
 * and restarts it in the same pass, before anything else can use it.
 */
#include "game/balls/BallGenerator.h"

#include "engine/core/Engine.h"
#include "game/balls/BallControl.h"
#include "game/core/ObjectPool.h"

namespace game {

namespace {

/// Balls appear this far above the spawner, so they drop onto the ground under it.
constexpr float DropHeight = 0.25f;

}  // namespace

void BallGenerator::reflect(engine::TypeBuilder<BallGenerator>& t) {
    t.base<CommonGenerator>();
    QUIVER_FIELD(t, BallGenerator, prefabBall);
    QUIVER_FIELD(t, BallGenerator, genMax);
    t.property("totalBallNum", &BallGenerator::TotalBallNum);
}
QUIVER_REGISTER_COMPONENT(BallGenerator)

void BallGenerator::GenerateMain() {
    const engine::Vec3 p = transform().position();
    const engine::Vec3 scale = transform().localScale();
    engine::Random& random = engine().random();
    for (int i = 0; i < genMax; ++i) {
        // Offsets run along the world axes, whatever the spawner's rotation: a scale of 4 gives -2
        // to 2.
        const float dx = random.range(-scale.x / 2, scale.x / 2);
        const float dz = random.range(-scale.z / 2, scale.z / 2);
        BallControl* ball = ObjectPool::instance()->GetPooledComponent<BallControl>(
            *this, prefabBall, {p.x + dx, p.y + DropHeight, p.z + dz}, engine::kIdentity);
        // An empty result ends the batch; no number has been drawn for it yet.
        if (!ball) return;
        ball->Restart(GetTotalBallNum(), false);
    }
}

}  // namespace game
