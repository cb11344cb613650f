/*
 * Registers the listener with the AudioSystem while enabled; system_ is null once the system has
 * detached it.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace engine {

QUIVER_REGISTER_COMPONENT(AudioListener)

void AudioListener::onEnable() { engine().service<AudioSystem>().addListener(*this); }

void AudioListener::onDisable() {
    if (system_) system_->removeListener(*this);
}

}  // namespace engine
