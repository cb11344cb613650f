#pragma once
/// Marks the object whose position and rotation the world's sounds are heard
/// from (normally the main camera). With no active listener, the object tagged
/// "MainCamera" is used; with neither, the world origin looking along +Z.
/// With several active listeners the first one enabled is used.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class AudioSystem;

class AudioListener : public Component {
  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend class AudioSystem;
    void detachFromSystem() { system_ = nullptr; }
    AudioSystem* system_ = nullptr;
};

}  // namespace engine
