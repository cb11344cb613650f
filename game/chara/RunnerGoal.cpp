/*
 * Turns trigger contacts into goal calls on the runner that owns the collider. Both callbacks
 * resolve the runner through bodyOf, so entry and exit reach the same object even when the
 * collider sits on a child.
 */
#include "game/chara/RunnerGoal.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/chara/NpcControl.h"
#include "game/chara/RivalControl.h"
#include "game/feedback/Vibration.h"

namespace game {

QUIVER_REGISTER_COMPONENT(RunnerGoal)

engine::GameObject& RunnerGoal::bodyOf(engine::Collider& other) {
    // A collider with no rigidbody stands for its own object.
    engine::Rigidbody* body = other.attachedRigidbody();
    return body ? body->gameObject() : other.gameObject();
}

void RunnerGoal::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& runner = bodyOf(other);
    const std::string& layer = runner.layerName();
    if (layer != "Npc" && layer != "CharaNoHit") return;
    if (RivalControl* rival = runner.getComponent<RivalControl>()) {
        // A second collider of the same rival, or the end of its slide, is no second arrival.
        if (rival->IsPlayer || rival->IsGoalIn()) return;
        rival->GoalIn();
        Vibration::Goal();
    } else if (NpcControl* npc = runner.getComponent<NpcControl>()) {
        npc->Goalin();
        Vibration::Goal();
    }
}

void RunnerGoal::onTriggerExit(engine::Collider& other) {
    // There is no layer test here, so an NPC whose layer changed inside the volume still gets its
    // GoalExit.
    if (NpcControl* npc = bodyOf(other).getComponent<NpcControl>()) npc->GoalExit();
}

}  // namespace game
