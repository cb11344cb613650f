/*
 * Spouts pooled balls in bursts at random intervals while `Active`. `Activate` only changes the
 * status; the per-frame update waits out `intvl`, draws the next interval and a burst size, lets
 * `spout` place the balls and ends once `genNum` reaches `genMax`.
 */
#include "game/gimmicks/GmkFountain.h"

#include "engine/core/Engine.h"
#include "game/balls/BallControl.h"
#include "game/balls/BallGenerator.h"
#include "game/core/ObjectPool.h"

namespace game {

namespace {

constexpr float IntervalMin = 0.1f;
constexpr float IntervalMax = 0.3f;
constexpr int BurstMin = 2;
constexpr int BurstMax = 4;
/// Half width of the square out of which balls appear.
constexpr float MouthHalf = 0.16f;

}  // namespace

const engine::EnumNames GmkFountain::eStatusNames = {{"Idle", 0}, {"Active", 1}, {"End", 2}};

void GmkFountain::reflect(engine::TypeBuilder<GmkFountain>& t) {
    QUIVER_FIELD(t, GmkFountain, prefabBall);
    QUIVER_FIELD(t, GmkFountain, genMax);
    t.enumField("status", &GmkFountain::status, eStatusNames);
    QUIVER_FIELD(t, GmkFountain, timer);
    QUIVER_FIELD(t, GmkFountain, intvl);
    QUIVER_FIELD(t, GmkFountain, genNum);
    t.method("Activate", &GmkFountain::Activate);
}
QUIVER_REGISTER_COMPONENT(GmkFountain)

void GmkFountain::onUpdate() {
    if (status != eStatus::Active) return;
    timer += engine().time().deltaTime();
    // `intvl` starts at 0, so the first active frame with a positive delta already gives a burst.
    if (timer <= intvl) return;
    engine::Random& random = engine().random();
    timer = 0;
    intvl = random.range(IntervalMin, IntervalMax);
    // The integer range leaves out its upper end, so the bounds 2 and 5 give 2, 3 or 4.
    const int count = random.range(BurstMin, BurstMax + 1);
    spout(count);
    genNum += count;
    // Checked after the whole burst: with `genMax` 200, a count of 199 plus a burst of 4 ends at
    // 203.
    if (genNum >= genMax) status = eStatus::End;
}

void GmkFountain::spout(int count) {
    const engine::Vec3 origin = transform().position();
    engine::Random& random = engine().random();
    for (int i = 0; i < count; ++i) {
        const float x = random.range(-MouthHalf, MouthHalf);
        const float z = random.range(-MouthHalf, MouthHalf);
        BallControl* ball = ObjectPool::instance()->GetPooledComponent<BallControl>(
            *this, prefabBall, origin + engine::Vec3(x, OfsY, z), engine::kIdentity);
        // When the pool yields no ball, the rest of this burst is dropped.
        if (!ball) return;
        ball->Restart(BallGenerator::GetTotalBallNum(), true);
    }
}

}  // namespace game
