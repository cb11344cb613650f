#pragma once
/// A double door that swings open once: its two leaves turn to world yaw −90
/// (left) and +90 (right) degrees at `AngSpeed`, in 0.3 s, and stay open. The
/// yaws are absolute, whatever the door object's own turn.
///
/// Idle until the stage is ready and the door is `active`; then it first
/// counts `sleepTime` down (the opening starts in the frame after it reached 0).

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/gimmicks/GmkActivator.h"

namespace game {

class GmkDoor : public GmkActivator {
  public:
    /// Opening speed, degrees per second.
    static constexpr float AngSpeed = 300.0f;

    static void reflect(engine::TypeBuilder<GmkDoor>& t);

    void Activate() override { active = true; }

    // ---- scene data ----
    bool active = true;
    float sleepTime = 0;  ///< seconds
    engine::Ref<engine::Transform> trnsDoorL;
    engine::Ref<engine::Transform> trnsDoorR;

    // ---- state ----
    int step = 0;    ///< 0 opening, 1 open
    float yang = 0;  ///< opening angle, degrees

  protected:
    void onStart() override;
    void onUpdate() override;
};

}  // namespace game
