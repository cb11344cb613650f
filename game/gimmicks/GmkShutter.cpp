/*
 * Lowers a plate to a height measured from the gimmick's base, then latches. `Activate` stores the
 * base height, `onUpdate` moves the plate frame by frame, and `step` turning 1 ends the motion.
 */
#include "game/gimmicks/GmkShutter.h"

#include "engine/core/Engine.h"
#include "game/core/ContentReport.h"

namespace game {

namespace {
/// The plate stops this far above the base, on the ground's surface.
constexpr float ClosedOfsY = 0.2f;
}  // namespace

void GmkShutter::reflect(engine::TypeBuilder<GmkShutter>& t) {
    QUIVER_FIELD(t, GmkShutter, active);
    QUIVER_FIELD(t, GmkShutter, sleepTime);
    QUIVER_FIELD(t, GmkShutter, trnsShutter);
    QUIVER_FIELD(t, GmkShutter, step);
    QUIVER_FIELD(t, GmkShutter, orgY);
    t.method("Activate", &GmkShutter::Activate);
}

void GmkShutter::Activate() {
    active = true;
    // `step` is not reset, so activating a closed shutter again does not make it move.
    orgY = transform().position().y;
}

void GmkShutter::onStart() {
    if (!trnsShutter) ContentReport::Fault(*this, "trnsShutter is not set", "it never closes");
}

void GmkShutter::onUpdate() {
    if (!awake(active, sleepTime)) return;
    const float dt = engine().time().deltaTime();
    engine::Transform* plate = trnsShutter.get();
    if (step != 0 || !plate) return;
    engine::Vec3 pos = plate->position();
    pos.y -= dt * Speed;
    // With `orgY` 0 a plate starting at height 2 has 1.8 to travel, which takes 1 s. A plate that
    // starts below the stop height is lifted to it in the first moving frame.
    if (pos.y <= orgY + ClosedOfsY) {
        step = 1;
        pos.y = orgY + ClosedOfsY;
    }
    plate->setPosition(pos);
}

QUIVER_REGISTER_COMPONENT(GmkShutter)

}  // namespace game
