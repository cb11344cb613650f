/*
 * Decides what a crossing means by looking for a TarEnemy on the collider's root object; without
 * one, the stage is lost through GameManager.
 */
#include "game/stage/EndLineControl.h"

#include "engine/physics/Collider.h"
#include "game/stage/GameManager.h"
#include "game/targets/TarEnemy.h"

namespace game {

QUIVER_REGISTER_COMPONENT(EndLineControl)

void EndLineControl::onTriggerEnter(engine::Collider& other) {
    if (other.gameObject().layerName() != "Target") return;
    if (TarEnemy* enemy = other.transform().root().gameObject().getComponent<TarEnemy>()) {
        enemy->Attack();
        return;
    }
    if (GameManager* gm = GameManager::Instance()) gm->GameOver(TargetGameOverWait);
}

}  // namespace game
