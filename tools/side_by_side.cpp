// side_by_side LEFT.png RIGHT.png OUT.png: the two images next to each other
// (tops aligned, a grey gap between, the rest black), for looking at a change
// to the drawing before and after (scripts/screenshot-pairs.sh).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Gap width in pixels; it counts both in the output width and in the right image's offset.
constexpr int kGap = 16;

// Owns the pixels stb_image allocated, so it must not be copied: both copies would free the same
// buffer.
struct Image {
    int width = 0, height = 0;
    stbi_uc* rgba = nullptr;
    ~Image() { stbi_image_free(rgba); }
};

bool load(const char* path, Image& image) {
    int channels = 0;
    // The final 4 forces RGBA whatever the file holds, so the row arithmetic in main can count
    // four bytes per pixel.
    image.rgba = stbi_load(path, &image.width, &image.height, &channels, 4);
    if (!image.rgba) std::fprintf(stderr, "side_by_side: %s: %s\n", path, stbi_failure_reason());
    return image.rgba != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: side_by_side LEFT.png RIGHT.png OUT.png\n");
        return 2;
    }
    Image left, right;
    if (!load(argv[1], left) || !load(argv[2], right)) return 1;
    // For example, 100x50 beside 80x70 gives 100 + 16 + 80 = 196 wide and 70 high.
    const int width = left.width + kGap + right.width;
    const int height = std::max(left.height, right.height);
    std::vector<stbi_uc> out(static_cast<size_t>(width) * height * 4, 0);
    // Sets each alpha byte (3, 7, 11...), turning the zero fill from transparent into opaque
    // black.
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    for (int y = 0; y < height; ++y) {
        stbi_uc* row = out.data() + static_cast<size_t>(y) * width * 4;
        // Past the shorter image's last row there is nothing to read, so the black stays.
        if (y < left.height)
            std::memcpy(row, left.rgba + static_cast<size_t>(y) * left.width * 4, static_cast<size_t>(left.width) * 4);
        std::memset(row + static_cast<size_t>(left.width) * 4, 128, kGap * 4);
        if (y < right.height)
            std::memcpy(row + static_cast<size_t>(left.width + kGap) * 4,
                        right.rgba + static_cast<size_t>(y) * right.width * 4, static_cast<size_t>(right.width) * 4);
    }
    // The last argument is the row stride in bytes; rows are packed without padding.
    if (!stbi_write_png(argv[3], width, height, 4, out.data(), width * 4)) {
        std::fprintf(stderr, "side_by_side: %s: cannot write the PNG file\n", argv[3]);
        return 1;
    }
    return 0;
}
