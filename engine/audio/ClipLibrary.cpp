/*
 * Resolves clip names in two stages: first the clips added to this library, then a process-wide
 * cache of synthesized built-ins. A built-in is made only when get() first asks for it, while
 * has() just checks the name lists. Those lists also decide which generator runs, so a new
 * built-in needs its name there as well as a recipe.
 */
#include "engine/audio/ClipLibrary.h"

#include <algorithm>

#include "engine/audio/MusicTracks.h"
#include "engine/audio/SoundEffects.h"

namespace engine {

namespace {

bool contains(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

/// Synthesized clips are immutable and the same for every engine, so one cache
/// serves the whole process (tests build many engines).
AudioClipRef builtin(std::string_view name) {
    static std::map<std::string, AudioClipRef, std::less<>> made;
    if (const auto it = made.find(name); it != made.end()) return it->second;
    AudioClipRef clip;
    if (contains(ClipLibrary::builtinEffectNames(), name)) clip = SoundEffects::make(name);
    if (contains(ClipLibrary::builtinMusicNames(), name)) clip = MusicTracks::make(name);
    // Only successful results are cached, so unknown names do not grow the map.
    if (clip) made.emplace(std::string(name), clip);
    return clip;
}

}  // namespace

AudioClipRef ClipLibrary::get(std::string_view name) {
    if (const auto it = added_.find(name); it != added_.end()) return it->second;
    return builtin(name);
}

bool ClipLibrary::has(std::string_view name) const {
    return added_.contains(name) || contains(builtinEffectNames(), name) ||
           contains(builtinMusicNames(), name);
}

void ClipLibrary::add(AudioClipRef clip) {
    // A null clip is ignored, because its name is needed as the key.
    if (clip) added_[clip->name()] = std::move(clip);
}

const std::vector<std::string>& ClipLibrary::builtinEffectNames() {
    static const std::vector<std::string> names = {
        "SeArrowShot", "SeLanding",   "SeSplash",    "SeJump",       "SeGetCoin",     "SeGetItem",
        "SeImpact",    "SeImpactNpc", "SeExplosion", "SeUiBtnClick", "SeUiBtnCancel", "SeUiBtnError"};
    return names;
}

const std::vector<std::string>& ClipLibrary::builtinMusicNames() {
    static const std::vector<std::string> names = {"bgm_stage1", "bgm_stage2", "bgm_stage3"};
    return names;
}

}  // namespace engine
