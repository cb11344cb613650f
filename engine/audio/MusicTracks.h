#pragma once
/// Recipes for the built-in music loops (see ClipLibrary for the names): chord
/// pads, bass, arpeggios and drums over eight bars, stereo, looping seamlessly.

#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

class MusicTracks {
  public:
    /// The track with this name, newly synthesized; nullptr for an unknown name.
    static AudioClipRef make(std::string_view name);
};

}  // namespace engine
