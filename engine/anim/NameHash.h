#pragma once
/// Stable ids for animator parameter and state names: 32-bit FNV-1a of the
/// name's bytes. The same name gives the same id in every run and build, so ids
/// can be computed once (even at compile time) and compared each frame.

#include <cstdint>
#include <string_view>

namespace engine {

constexpr int nameHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

}  // namespace engine
