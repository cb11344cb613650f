/*
 * Turns two door leaves in opposite directions by one shared angle, `yang`, that grows each frame
 * the inherited `awake` lets through. `step` becomes 1 at the end and stops further turning.
 */
#include "game/gimmicks/GmkDoor.h"

#include "engine/core/Engine.h"
#include "game/core/ContentReport.h"

namespace game {

namespace {
constexpr float OpenAngle = 90.0f;
}  // namespace

void GmkDoor::reflect(engine::TypeBuilder<GmkDoor>& t) {
    QUIVER_FIELD(t, GmkDoor, active);
    QUIVER_FIELD(t, GmkDoor, sleepTime);
    QUIVER_FIELD(t, GmkDoor, trnsDoorL);
    QUIVER_FIELD(t, GmkDoor, trnsDoorR);
    QUIVER_FIELD(t, GmkDoor, step);
    QUIVER_FIELD(t, GmkDoor, yang);
    t.method("Activate", &GmkDoor::Activate);
}

void GmkDoor::onStart() {
    if (!trnsDoorL) ContentReport::Fault(*this, "trnsDoorL is not set", "no left leaf opens");
    if (!trnsDoorR) ContentReport::Fault(*this, "trnsDoorR is not set", "no right leaf opens");
}

void GmkDoor::onUpdate() {
    if (!awake(active, sleepTime)) return;
    const float dt = engine().time().deltaTime();
    if (step != 0) return;
    yang += dt * AngSpeed;
    // At 0.02 s a frame the angle grows by 6 degrees; a step from 88 to 94 is cut to 90, and that
    // same frame still writes the final rotation below.
    if (yang > OpenAngle) {
        yang = OpenAngle;
        step = 1;
    }
    if (engine::Transform* l = trnsDoorL.get()) l->setRotation(engine::fromEuler({0, -yang, 0}));
    if (engine::Transform* r = trnsDoorR.get()) r->setRotation(engine::fromEuler({0, yang, 0}));
}

QUIVER_REGISTER_COMPONENT(GmkDoor)

}  // namespace game
