/*
 * Slides the camera forward along Z after the leading runner. onStart records the starting Z,
 * targetZ turns the leader's Z into a wanted camera Z measured from it, and onLateUpdate closes
 * part of the gap. With no manager or leader, the camera is not touched.
 */
#include "game/chara/RunnerCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "game/chara/CharaControl.h"
#include "game/chara/CharaManager.h"
#include "game/core/ContentReport.h"
#include "game/stage/GameManager.h"

namespace game {

void RunnerCamera::reflect(engine::TypeBuilder<RunnerCamera>& t) {
    QUIVER_FIELD(t, RunnerCamera, followFromZ);
    QUIVER_FIELD(t, RunnerCamera, travel);
    QUIVER_FIELD(t, RunnerCamera, followRate);
    QUIVER_FIELD(t, RunnerCamera, startZ);
}
QUIVER_REGISTER_COMPONENT(RunnerCamera)

float RunnerCamera::targetZ(float leaderZ) const {
    // With startZ −5, followFromZ 12 and travel 20, a leader at 10 gives −5, at 18 gives 1 and at
    // 40 gives 15. A negative travel counts as 0, because std::clamp needs an upper bound not
    // below the lower.
    return startZ + std::clamp(leaderZ - followFromZ, 0.0f, std::max(travel, 0.0f));
}

void RunnerCamera::onStart() { startZ = transform().position().z; }

void RunnerCamera::onLateUpdate() {
    const GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const CharaManager* charas = gm->CharaMngr.get();
    if (!charas) {
        ContentReport::Fault(*gm, "CharaMngr is not set",
                             "the runner camera has no leader to follow and stays");
        return;
    }
    const CharaControl* leader = charas->FirstChara.get();
    if (!leader) return;
    engine::Vec3 position = transform().position();
    const float want = targetZ(leader->transform().position().z);
    if (want <= position.z) return;
    // Closing a share of the gap each frame, by game time, eases the start and
    // smooths the leader's physics-step motion and any change of leader.
    const float share = 1.0f - std::exp(-followRate * engine().time().deltaTime());
    position.z += (want - position.z) * share;
    transform().setPosition(position);
}

}  // namespace game
