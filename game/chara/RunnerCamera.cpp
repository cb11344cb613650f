/*
 * Eases the camera forward along Z behind a runner. The first frame records the start Z and looks
 * for a joystick runner; each late update then reads the followed runner's Z, maps it to a wanted
 * camera Z and closes part of the gap.
 */
#include "game/chara/RunnerCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "game/chara/CharaControl.h"
#include "game/chara/CharaManager.h"
#include "game/chara/PlayerControl.h"
#include "game/core/ContentReport.h"
#include "game/stage/GameManager.h"

namespace game {

void RunnerCamera::reflect(engine::TypeBuilder<RunnerCamera>& t) {
    QUIVER_FIELD(t, RunnerCamera, followFromZ);
    QUIVER_FIELD(t, RunnerCamera, travel);
    QUIVER_FIELD(t, RunnerCamera, followRate);
    QUIVER_FIELD(t, RunnerCamera, startZ);
    QUIVER_FIELD(t, RunnerCamera, joystick);
}
QUIVER_REGISTER_COMPONENT(RunnerCamera)

float RunnerCamera::targetZ(float runnerZ) const {
    // With `startZ` -10, `followFromZ` 12 and `travel` 30, a runner at 20 gives -2 and one at 50
    // gives 20. The inner max keeps the clamp's bounds in order when `travel` is negative.
    return startZ + std::clamp(runnerZ - followFromZ, 0.0f, std::max(travel, 0.0f));
}

void RunnerCamera::onStart() {
    startZ = transform().position().z;
    joystick = engine().world().findObjectOfType<PlayerControl>();
}

std::optional<float> RunnerCamera::followedZ() const {
    if (const PlayerControl* player = joystick.get()) return player->transform().position().z;
    const GameManager* gm = GameManager::Instance();
    if (!gm) return std::nullopt;
    const CharaManager* charas = gm->CharaMngr.get();
    if (!charas) {
        ContentReport::Fault(*gm, "CharaMngr is not set",
                             "the runner camera has no leader to follow and stays");
        return std::nullopt;
    }
    const CharaControl* leader = charas->FirstChara.get();
    if (!leader) return std::nullopt;
    return leader->transform().position().z;
}

void RunnerCamera::onLateUpdate() {
    const std::optional<float> runnerZ = followedZ();
    if (!runnerZ) return;
    engine::Vec3 position = transform().position();
    const float want = targetZ(*runnerZ);
    if (want <= position.z) return;
    // Closing a share of the gap each frame, by game time, eases the start and
    // smooths the leader's physics-step motion and any change of leader.
    const float share = 1.0f - std::exp(-followRate * engine().time().deltaTime());
    // At `followRate` 3 a 0.1 s step closes about 26 % of the gap, and two 0.05 s steps together
    // close the same share.
    position.z += (want - position.z) * share;
    transform().setPosition(position);
}

}  // namespace game
