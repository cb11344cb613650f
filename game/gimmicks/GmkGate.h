#pragma once
/// A barrier that sinks once into the ground: it moves down at `Speed` until it
/// is exactly `Height` below its height at its first frame (0.33 s), and its
/// collider is switched off in that same frame, so it no longer blocks.
///
/// Idle until the stage is ready and the gate is `active`; then it first
/// counts `sleepTime` down (the sinking starts in the frame after it reached 0).

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/gimmicks/GmkActivator.h"

namespace game {

class GmkGate : public GmkActivator {
  public:
    /// Sinking speed, units per second.
    static constexpr float Speed = 6.0f;
    /// Sinking depth, units.
    static constexpr float Height = 1.98f;

    static void reflect(engine::TypeBuilder<GmkGate>& t);

    void Activate() override { active = true; }

    // ---- scene data ----
    bool active = true;
    float sleepTime = 0;  ///< seconds

    // ---- state ----
    int step = 0;                       ///< 0 sinking, 1 down
    float orgY = 0;                     ///< world Y at the first frame
    engine::Ref<engine::Collider> col;  ///< the gate's own collider, found at the first frame

  protected:
    void onStart() override;
    void onUpdate() override;
};

}  // namespace game
