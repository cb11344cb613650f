#pragma once
/// The camera of a runner course that is longer than one view: it keeps its
/// start pose while the race is young, so the start and the first lanes read
/// at full size, then slides along +Z behind the runner it follows, so that
/// runner stays where the camera saw Z `followFromZ` at the start, until it
/// has gone `travel` units and frames the course's end (the finish, the
/// landing area or the goal). It follows the player's joystick runner
/// (`PlayerControl`) where the course has one, else the leading runner
/// (`CharaManager::FirstChara`). It only moves forward: a runner that falls
/// back, or a new leader further behind, never pulls it back. Height,
/// sideways position, rotation and field of view stay as the scene sets them.
/// Moving runs after every component's per-frame work and follows game time,
/// so it stands still while the game is paused.
///
/// Scene contract: on the main camera of a runner scene with a joystick
/// runner, or whose `GameManager` names its `CharaMngr`; with nobody to
/// follow it holds where it is.

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class PlayerControl;

class RunnerCamera : public engine::Component {
  public:
    static void reflect(engine::TypeBuilder<RunnerCamera>& t);

    /// Where the camera wants to be along Z for the followed runner at
    /// `runnerZ`: its start until the runner passes `followFromZ`, then as far
    /// ahead as the runner is past it, at most `travel` ahead of the start.
    float targetZ(float runnerZ) const;

    // Designer values.
    float followFromZ = 12;  ///< the followed runner's Z at which the camera sets off (world units)
    float travel = 0;        ///< how far the camera may move from its start along +Z (world units)
    float followRate = 3;    ///< how quickly it closes on where it wants to be (per second)

    // State.
    float startZ = 0;                     ///< the camera's Z at its first frame
    engine::Ref<PlayerControl> joystick;  ///< the joystick runner, found at the first frame

  protected:
    void onStart() override;
    void onLateUpdate() override;

  private:
    /// The followed runner's world Z, or nothing while there is nobody to follow.
    std::optional<float> followedZ() const;
};

}  // namespace game
