#pragma once
/// An arm that swings from side to side: a sine of amplitude `maxAng` degrees
/// about its own forward axis, its phase advancing `angSpd` degrees per second
/// from `InitAng` (one full cycle takes 360 / `angSpd` seconds). Its world
/// rotation is set each frame to (pitch 0, the yaw of its local rotation at
/// its first frame, roll `maxAng` × sin phase), so it keeps its scene yaw and
/// its pitch is forced to 0.
///
/// Swings only while the stage is ready and the pendulum is `active`; its
/// first frame already places it at its starting phase.

#include "engine/core/TypeRegistry.h"
#include "game/gimmicks/GmkActivator.h"

namespace game {

class GmkPendulum : public GmkActivator {
  public:
    static void reflect(engine::TypeBuilder<GmkPendulum>& t);

    void Activate() override { active = true; }

    // ---- scene data ----
    bool active = true;
    float maxAng = 45;  ///< amplitude, degrees
    float angSpd = 60;  ///< phase speed, degrees per second
    float InitAng = 0;  ///< starting phase, degrees

    // ---- state ----
    float aspd = 0;   ///< `angSpd` in radians per second
    float theta = 0;  ///< phase, radians, in [0, 2π]
    float rotY = 0;   ///< yaw, degrees

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    void applyRotation();
};

}  // namespace game
