/*
 * Forwards each trigger entry to `HazardStrike::Hit`, with this object's own world position as the
 * hazard's origin.
 */
#include "game/gimmicks/GmkPendSphere.h"

#include "engine/core/Transform.h"
#include "game/gimmicks/HazardStrike.h"

namespace game {

void GmkPendSphere::onTriggerEnter(engine::Collider& other) {
    HazardStrike::Hit(other, transform().position());
}

QUIVER_REGISTER_COMPONENT(GmkPendSphere)

}  // namespace game
