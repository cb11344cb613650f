/*
 * Collects quads as four consecutive vertices each, grouped into ranges that share one clip
 * rectangle. setClip opens or retargets the last range and addQuad grows it, so quads keep the
 * order they were added in.
 */
#include "engine/render/SpriteBatch.h"

#include <algorithm>

namespace engine {

std::uint32_t packColor(Color c) {
    // Adding 0.5 rounds to nearest instead of truncating: 0.5 becomes 127.5 + 0.5 = 128.
    auto ch = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    // Byte order in memory r, g, b, a (little-endian), as the vertex layout reads it.
    return ch(c.r) | (ch(c.g) << 8) | (ch(c.b) << 16) | (ch(c.a) << 24);
}

void SpriteBatch::clear() {
    vertices_.clear();
    ranges_.clear();
}

void SpriteBatch::setClip(std::optional<PixelRect> clip) {
    if (!ranges_.empty() && ranges_.back().clip == clip) return;
    // Retargeting a last range that has no quads keeps repeated clip changes from leaving empty
    // ranges behind.
    if (!ranges_.empty() && ranges_.back().quadCount == 0) {
        ranges_.back().clip = clip;
        return;
    }
    ranges_.push_back(Range{quadCount(), 0, clip});
}

void SpriteBatch::addQuad(const Vec3 (&corners)[4], const Vec2 (&uvs)[4], Color color, SpriteMode mode,
                          Vec4 params, Color color2) {
    if (ranges_.empty()) ranges_.push_back(Range{0, 0, std::nullopt});
    // The mode takes over params.x, so a value the caller put there is lost.
    params.x = static_cast<float>(mode);
    const std::uint32_t c = packColor(color);
    const std::uint32_t c2 = packColor(color2);
    for (int i = 0; i < 4; ++i) vertices_.push_back(SpriteVertex{corners[i], uvs[i], c, c2, params});
    ++ranges_.back().quadCount;
}

}  // namespace engine
