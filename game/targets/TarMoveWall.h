#pragma once
/// A sliding wall target placed by hand: the twin of `TarMoveSphere` without
/// the rolling. Advances along world -Z on its kinematic rigid body (optionally
/// weaving); on death it becomes a free body flung from the hit point, and 0.5 s
/// later the stage is cleared. Never registered.

#include "game/targets/TarMoveBase.h"

namespace game {

class TarMoveWall : public TarMoveBase {
  public:
    TarMoveWall() : TarMoveBase("TarMoveWall") {}

    static void reflect(engine::TypeBuilder<TarMoveWall>& t);
};

}  // namespace game
