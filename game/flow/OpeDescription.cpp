/*
 * Sends the finger image along a looping tween path set up once in onStart, and removes the guide
 * on a pointer press.
 */
#include "game/flow/OpeDescription.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenSystem.h"

namespace game {

// The fourth and eighth points are both (10, -351), the crossing of the eight, which each lap
// passes twice.
OpeDescription::OpeDescription()
    : fingerPathData{{-60, -290, 0}, {-114, -358, 0}, {-60, -397, 0}, {10, -351, 0},
                     {72, -290, 0},  {128, -350, 0},  {72, -396, 0},  {10, -351, 0}} {}

void OpeDescription::reflect(engine::TypeBuilder<OpeDescription>& t) {
    QUIVER_FIELD(t, OpeDescription, trnsFinger);
    QUIVER_FIELD(t, OpeDescription, fingerPathData);
}

void OpeDescription::onStart() {
    engine::Transform* finger = trnsFinger.get();
    // The points are a registered field and may be empty; front() below needs at least one.
    if (!finger || fingerPathData.empty()) return;
    // The path starts where the finger stands, so put it on the first point.
    finger->setLocalPosition(fingerPathData.front());
    // Linear easing avoids a slowdown at the start and end of each lap, which would show where the
    // loop joins.
    engine()
        .service<engine::TweenSystem>()
        .localPath(finger->gameObject(), fingerPathData, LapTime, true, PathSamples)
        .setEase(engine::Ease::Linear)
        .setLoops(-1);
}

void OpeDescription::onUpdate() {
    if (engine().input().pointerPressed()) engine().world().destroy(gameObject());
}

QUIVER_REGISTER_COMPONENT(OpeDescription)

}  // namespace game
