#pragma once
/// Recipes for the built-in effect clips (see ClipLibrary for the names).

#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

class SoundEffects {
  public:
    /// The effect with this name, newly synthesized; nullptr for an unknown name.
    static AudioClipRef make(std::string_view name);
};

}  // namespace engine
