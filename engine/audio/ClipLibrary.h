#pragma once
/// Clips by name. The built-in bank is synthesized on first use of each name and
/// shared by every library in the process (generation is deterministic):
///
///   effects  "SeArrowShot" "SeLanding" "SeSplash" "SeJump" "SeGetCoin" "SeGetItem"
///            "SeImpact" "SeImpactNpc" "SeExplosion" "SeUiBtnClick" "SeUiBtnCancel"
///            "SeUiBtnError"                       (mono, 44.1 kHz, 0.1-1.6 s)
///   music    "bgm_stage1" "bgm_stage2" "bgm_stage3" (stereo, 44.1 kHz, seamless
///            loops of 8 bars, 13-18 s)
///
/// Clips added with `add` are found before built-ins of the same name.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class ClipLibrary {
  public:
    /// The clip with this name (synthesized now if it is a built-in not yet made),
    /// or nullptr when there is none.
    AudioClipRef get(std::string_view name);
    /// Whether `get(name)` would find a clip; never synthesizes.
    bool has(std::string_view name) const;
    /// Registers (or replaces) a clip under its own name.
    void add(AudioClipRef clip);

    static const std::vector<std::string>& builtinEffectNames();
    static const std::vector<std::string>& builtinMusicNames();

  private:
    std::map<std::string, AudioClipRef, std::less<>> added_;
};

}  // namespace engine
