#pragma once
/// The mixer: every source plays through one group, and each group's level is
/// an exposed parameter in decibels (0 = full volume, -80 = silence).
///
///     group    exposed parameter
///     Master   (none; always 0 dB)
///     Bgm      "BgmVol"
///     Se       "SeVol"
///
/// In data a source's group is written "Master", "BGM" or "SE".

#include <array>
#include <string_view>

#include "engine/core/EnumNames.h"

namespace engine {

enum class AudioGroup { Master = 0, Bgm = 1, Se = 2 };
inline const EnumNames kAudioGroupNames{{"Master", 0}, {"BGM", 1}, {"SE", 2}};

class AudioMixer {
  public:
    static constexpr float kSilentDb = -80.0f;
    static constexpr float kMaxDb = 20.0f;

    /// Sets an exposed parameter, clamped to [-80, 20] dB. Returns false, changing
    /// nothing, when no parameter has that name.
    [[nodiscard]] bool setFloat(std::string_view name, float decibels);
    /// Reads an exposed parameter into `out`; false (out untouched) for an unknown name.
    [[nodiscard]] bool getFloat(std::string_view name, float& out) const;

    float groupDecibels(AudioGroup group) const { return decibels_[static_cast<size_t>(group)]; }
    /// Linear gain of a group: 10^(dB/20), exactly 0 at -80 dB and below.
    float groupGain(AudioGroup group) const { return decibelsToGain(groupDecibels(group)); }

    static float decibelsToGain(float decibels);

  private:
    std::array<float, 3> decibels_{0, 0, 0};
};

}  // namespace engine
