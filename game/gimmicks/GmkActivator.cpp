/*
 * Holds an obstacle back until stage and switch allow it, then counts the caller's own `sleepTime`
 * down in place.
 */
#include "game/gimmicks/GmkActivator.h"

#include "engine/core/Engine.h"
#include "game/stage/GameManager.h"

namespace game {

bool GmkActivator::awake(bool active, float& sleepTime) const {
    const GameManager* gm = GameManager::Instance();
    if (!gm || !gm->IsReady || !active) return false;
    if (!(sleepTime > 0)) return true;
    sleepTime -= engine().time().deltaTime();
    return false;
}

}  // namespace game
