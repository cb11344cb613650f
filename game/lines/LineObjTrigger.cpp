/*
 * Passes runners that touch a line's end on to the line, and looks after that end's size and
 * effect. The line itself calls `SetScale` and `SetEffect` as its state changes; this component
 * keeps no state about whether the line is live.
 */
#include "game/lines/LineObjTrigger.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/ContentReport.h"
#include "game/lines/LineObjControl.h"

namespace game {

namespace {

constexpr float MinLossyScale = 1e-5f;

}  // namespace

void LineObjTrigger::reflect(engine::TypeBuilder<LineObjTrigger>& t) {
    QUIVER_FIELD(t, LineObjTrigger, parent);
    QUIVER_FIELD(t, LineObjTrigger, id);
    QUIVER_FIELD(t, LineObjTrigger, eff);
}
QUIVER_REGISTER_COMPONENT(LineObjTrigger)

void LineObjTrigger::onStart() {
    if (!parent) ContentReport::Fault(*this, "parent is not set", "runners pass this line end untouched");
}

void LineObjTrigger::SetScale() {
    const float lossy = transform().lossyScale().x;
    // Avoids dividing by a scale near zero; the old local scale then stays.
    if (std::abs(lossy) < MinLossyScale) return;
    // With local X 1 under a root stretched to 4, the world scale is 4 and the new local value
    // 0.25, which gives a world width of 1. Calling it again changes nothing until the root is
    // stretched anew.
    transform().setLocalScale({transform().localScale().x / lossy, 1, 1});
}

void LineObjTrigger::SetEffect(bool val) {
    if (!eff) return;
    if (val)
        eff->play();
    else
        eff->stop();
}

void LineObjTrigger::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& obj = other.gameObject();
    if (obj.layerName() != "Npc" || !parent) return;
    // A runner's colliders may sit on children of the body that carries its character.
    engine::Rigidbody* body = other.attachedRigidbody();
    parent->PassBranchPoint(id, body ? body->gameObject() : obj);
}

}  // namespace game
