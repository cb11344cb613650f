/*
 * Builds sound clips from samples, exports them as 16-bit WAV files and converts clip references
 * to and from scene data. saveWav writes a 44-byte header and then the samples, with
 * putLittleEndian laying out the numbers. The codec resolves a name through the AudioSystem's clip
 * library and writes a clip back as its name, or as null.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(std::max(channels, 1)),
      samples_(std::move(samples)) {}

namespace {

// Writes the low `bytes` bytes, lowest first, whatever the host's byte order: 44100 (0xAC44) in
// two bytes becomes 44 AC.
void putLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Clamping first keeps loud samples from wrapping around; 1.5 and 1.0 both give 32767, -1.0 gives
// -32767.
std::int16_t toPcm16(float v) {
    return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

std::string AudioClip::saveWav(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    if (!out) return path + ": cannot open for writing";
    const auto dataBytes = static_cast<std::uint32_t>(samples_.size() * 2);
    const auto channels = static_cast<std::uint32_t>(channels_);
    const auto rate = static_cast<std::uint32_t>(sampleRate_);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8 leading bytes: 4 for "WAVE", 24 for the format chunk and
    // 8 for the data chunk header make 36.
    putLittleEndian(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    putLittleEndian(out, 16, 4);  // format chunk size
    putLittleEndian(out, 1, 2);   // PCM
    putLittleEndian(out, channels, 2);
    putLittleEndian(out, rate, 4);
    putLittleEndian(out, rate * channels * 2, 4);  // bytes per second
    putLittleEndian(out, channels * 2, 2);         // bytes per frame
    putLittleEndian(out, 16, 2);                   // bits per sample
    out.write("data", 4);
    putLittleEndian(out, dataBytes, 4);
    for (float v : samples_) putLittleEndian(out, static_cast<std::uint16_t>(toPcm16(v)), 2);
    // Flushing first lets the check below see errors from data still buffered.
    out.flush();
    return out ? "" : path + ": write failed";
}

bool FieldCodec<AudioClipRef>::read(const Json& j, AudioClipRef& out, LoadContext& ctx) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        out = nullptr;
        return true;
    }
    if (!j.is_string()) return ctx.fail("expected an audio clip name");
    const std::string name = j.get<std::string>();
    ClipLibrary& library = ctx.engine().service<AudioSystem>().clips();
    if (!library.has(name)) return ctx.fail("unknown audio clip \"" + name + "\"");
    // Only a real load pays for synthesis; a check just confirms the name.
    out = ctx.applying() ? library.get(name) : nullptr;
    return true;
}

void FieldCodec<AudioClipRef>::write(const AudioClipRef& clip, Json& out) {
    out = clip ? Json(clip->name()) : Json(nullptr);
}

}  // namespace engine
