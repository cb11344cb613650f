/*
 * Maps exposed parameter names to groups, stores their levels in decibels and converts decibels to
 * linear gain.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine {

namespace {

std::optional<AudioGroup> exposedGroup(std::string_view name) {
    if (name == "BgmVol") return AudioGroup::Bgm;
    if (name == "SeVol") return AudioGroup::Se;
    return std::nullopt;
}

}  // namespace

bool AudioMixer::setFloat(std::string_view name, float decibels) {
    const auto group = exposedGroup(name);
    // NaN is refused here because std::clamp would let it through into the stored level.
    if (!group || std::isnan(decibels)) return false;
    decibels_[static_cast<size_t>(*group)] = std::clamp(decibels, kSilentDb, kMaxDb);
    return true;
}

bool AudioMixer::getFloat(std::string_view name, float& out) const {
    const auto group = exposedGroup(name);
    if (!group) return false;
    out = groupDecibels(*group);
    return true;
}

// The formula alone would give 0.0001 at -80 dB, hence the explicit zero; 20 dB gives 10.
float AudioMixer::decibelsToGain(float decibels) {
    if (decibels <= kSilentDb) return 0.0f;
    return std::pow(10.0f, std::min(decibels, kMaxDb) / 20.0f);
}

}  // namespace engine
