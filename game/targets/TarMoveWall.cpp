/*
 * Registers a wall target that moves exactly as its base does.
 */
#include "game/targets/TarMoveWall.h"

namespace game {

void TarMoveWall::reflect(engine::TypeBuilder<TarMoveWall>& t) { t.base<TarMoveBase>(); }

QUIVER_REGISTER_COMPONENT(TarMoveWall)

}  // namespace game
