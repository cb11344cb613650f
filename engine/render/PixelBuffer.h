#pragma once
/// An RGBA8 image in memory, bottom row first (the GL and screen convention:
/// pixel (0, 0) is the lower left).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct PixelBuffer {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    /// Colour at pixel (x, y), channels in [0, 1]; black outside.
    Color at(int x, int y) const;
    /// Writes a PNG (top row first, as PNG viewers expect). "" or the error.
    [[nodiscard]] std::string writePng(const std::string& path) const;
};

}  // namespace engine
