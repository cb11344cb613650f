/*
 * Forwards each pulse length, in milliseconds, to the running engine's Haptics service.
 */
#include "game/feedback/Vibration.h"

#include "engine/core/Engine.h"
#include "engine/platform/Haptics.h"

namespace game {

void Vibration::pulse(int milliseconds) {
    engine::Engine::current().service<engine::Haptics>().pulse(milliseconds);
}

}  // namespace game
