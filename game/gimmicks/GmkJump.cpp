#include "game/gimmicks/GmkJump.h"

namespace game {

QUIVER_REGISTER_COMPONENT(GmkJump)

}  // namespace game
