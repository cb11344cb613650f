/*
 * Copies the object's world Y into `height` once, so later movement does not update it.
 */
#include "game/gimmicks/MyWater.h"

#include "engine/core/Transform.h"

namespace game {

void MyWater::reflect(engine::TypeBuilder<MyWater>& t) { QUIVER_FIELD(t, MyWater, height); }

void MyWater::onStart() { height = transform().position().y; }

QUIVER_REGISTER_COMPONENT(MyWater)

}  // namespace game
