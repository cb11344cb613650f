#pragma once
/// Procedural icons (coin, clock, lock, finger, star) painted once on the CPU
/// into one RGBA atlas, in their own colours; images tint them.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class IconKind { Coin, Clock, Lock, Finger, Star };
inline constexpr int kIconCount = 5;

class IconAtlas {
  public:
    static const IconAtlas& get();

    int width() const { return width_; }
    int height() const { return height_; }
    /// RGBA8, bottom row first, straight alpha.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    /// Texture coordinates of an icon's square cell (v up).
    void uvRect(IconKind kind, Vec2& uvMin, Vec2& uvMax) const;

  private:
    IconAtlas();
    int cell_ = 128;
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace engine
