#pragma once
/// A shutter that comes down once and closes the way: its plate `trnsShutter`
/// moves down at `Speed` until it is exactly 0.2 above `orgY`, and stays.
/// `orgY` is the gimmick object's world height when it was activated, 0 when
/// it runs without ever being activated.
///
/// Idle until the stage is ready and the shutter is `active`; then it first
/// counts `sleepTime` down (the closing starts in the frame after it reached 0).

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/gimmicks/GmkActivator.h"

namespace game {

class GmkShutter : public GmkActivator {
  public:
    /// Closing speed, units per second.
    static constexpr float Speed = 1.8f;

    static void reflect(engine::TypeBuilder<GmkShutter>& t);

    /// Switches the shutter on and takes the object's current world Y as `orgY`.
    void Activate() override;

    // ---- scene data ----
    bool active = true;
    float sleepTime = 0;  ///< seconds
    engine::Ref<engine::Transform> trnsShutter;

    // ---- state ----
    int step = 0;    ///< 0 closing, 1 closed
    float orgY = 0;  ///< base height, world units

  protected:
    void onStart() override;
    void onUpdate() override;
};

}  // namespace game
