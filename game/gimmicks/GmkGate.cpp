/*
 * Lowers a gate from its starting height and switches its collider off at the bottom. `onStart`
 * records the height and the collider that the per-frame update relies on.
 */
#include "game/gimmicks/GmkGate.h"

#include "engine/core/Engine.h"
#include "game/core/ContentReport.h"

namespace game {

void GmkGate::reflect(engine::TypeBuilder<GmkGate>& t) {
    QUIVER_FIELD(t, GmkGate, active);
    QUIVER_FIELD(t, GmkGate, sleepTime);
    QUIVER_FIELD(t, GmkGate, step);
    QUIVER_FIELD(t, GmkGate, orgY);
    QUIVER_FIELD(t, GmkGate, col);
    t.method("Activate", &GmkGate::Activate);
}

void GmkGate::onStart() {
    orgY = transform().position().y;
    col = getComponent<engine::Collider>();
    if (!col) ContentReport::Fault(*this, "no Collider", "the gate blocks nothing");
}

void GmkGate::onUpdate() {
    if (!awake(active, sleepTime)) return;
    const float dt = engine().time().deltaTime();
    if (step != 0) return;
    engine::Vec3 pos = transform().position();
    pos.y -= dt * Speed;
    // With `orgY` at 1 the bottom is 1 - 1.98 = -0.98; a step that would land at -1.0 is pulled
    // back to it.
    if (pos.y <= orgY - Height) {
        if (engine::Collider* c = col.get()) c->setEnabled(false);
        step = 1;
        pos.y = orgY - Height;
    }
    transform().setPosition(pos);
}

QUIVER_REGISTER_COMPONENT(GmkGate)

}  // namespace game
