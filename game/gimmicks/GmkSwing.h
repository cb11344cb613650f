#pragma once
/// An arm that turns continuously about its own vertical axis, `rotSpd`
/// degrees per second (the turn is applied in its local frame), while the
/// stage is ready and the swing is `active`.

#include "engine/core/TypeRegistry.h"
#include "game/gimmicks/GmkActivator.h"

namespace game {

class GmkSwing : public GmkActivator {
  public:
    static void reflect(engine::TypeBuilder<GmkSwing>& t);

    void Activate() override { active = true; }

    // ---- scene data ----
    bool active = true;
    float rotSpd = 60;  ///< degrees per second

  protected:
    void onUpdate() override;
};

}  // namespace game
