/*
 * Reads single pixels of an image and saves it as a PNG through stb_image_write, whose
 * implementation the defines below compile privately into this file.
 */
#include "engine/render/PixelBuffer.h"

#include <cstring>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {

Color PixelBuffer::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color{0, 0, 0, 0};
    // Four bytes per pixel, rows packed: at width 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4
    // = 92.
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return Color{rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

std::string PixelBuffer::writePng(const std::string& path) const {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4)
        return path + ": no image to write";
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<std::uint8_t> topFirst(rgba.size());
    for (int y = 0; y < height; ++y) {
        // With three rows, row 0 is copied to row 2.
        std::memcpy(topFirst.data() + row * (height - 1 - y), rgba.data() + row * y, row);
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, topFirst.data(), static_cast<int>(row)))
        return path + ": cannot write the PNG file";
    return {};
}

}  // namespace engine
