/*
 * Starts every listed gimmick when a player object enters the volume, then removes the trigger.
 * The physics callback only makes the calls and raises `reqDestroy`; the next per-frame update
 * does the destroying, so the object is not removed from inside its own callback.
 */
#include "game/gimmicks/GmkActivateTrigger.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"

namespace game {

void GmkActivateTrigger::reflect(engine::TypeBuilder<GmkActivateTrigger>& t) {
    QUIVER_FIELD(t, GmkActivateTrigger, gmks);
    QUIVER_FIELD(t, GmkActivateTrigger, reqDestroy);
}

void GmkActivateTrigger::onStart() {
    for (size_t i = 0; i < gmks.size(); ++i)
        if (!gmks[i])
            engine().log().warning("GmkActivateTrigger on " + gameObject().name() + ": gmks[" +
                                   std::to_string(i) + "] is empty");
}

void GmkActivateTrigger::onTriggerEnter(engine::Collider& other) {
    const engine::GameObject& obj = other.gameObject();
    // Either mark is enough: an object tagged "Player" fires the trigger from another layer too.
    if (obj.layerName() != "Player" && !obj.compareTag("Player")) return;
    for (const engine::Ref<GmkActivator>& gmk : gmks)
        if (GmkActivator* g = gmk.get()) g->Activate();
    reqDestroy = true;
}

void GmkActivateTrigger::onUpdate() {
    if (reqDestroy) engine().world().destroy(gameObject());
}

QUIVER_REGISTER_COMPONENT(GmkActivateTrigger)

}  // namespace game
