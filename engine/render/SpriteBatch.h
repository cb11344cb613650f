#pragma once
/// Flat geometry built on the CPU each frame and drawn in few calls: UI
/// quads, glyphs, particles, lines and trails. Quads only; every quad carries
/// its look in the vertex (mode and parameters), so a whole batch is one draw
/// call per clip rectangle.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/ScreenFit.h"

namespace engine {

/// How the fragment shader colours a quad.
enum class SpriteMode : std::uint8_t {
    Solid = 0,      ///< vertex colour
    Text = 1,       ///< font distance atlas; params.y = outline width (distance units), colour2 = outline
    RoundRect = 2,  ///< uv = pixels from the centre; params.yzw = half width, half height, corner radius
    Icon = 3,       ///< icon atlas (RGBA) times colour
    Soft = 4,       ///< soft round puff; uv in [-1, 1]
    Disc = 5,       ///< hard-edged round disc; uv in [-1, 1]
};

struct SpriteVertex {
    Vec3 position;
    Vec2 uv;
    std::uint32_t color;   ///< RGBA8, straight alpha
    std::uint32_t color2;  ///< RGBA8, outline colour for text
    Vec4 params;           ///< x = SpriteMode, then mode-specific
};

std::uint32_t packColor(Color c);

class SpriteBatch {
  public:
    /// A run of quads drawn with one clip rectangle (none = unclipped).
    struct Range {
        int firstQuad = 0;
        int quadCount = 0;
        std::optional<PixelRect> clip;
    };

    void clear();
    /// Following quads are clipped to `clip` (screen pixels, lower-left origin), or not at all.
    void setClip(std::optional<PixelRect> clip);
    /// Corners in order lower left, lower right, upper right, upper left (as seen), with their uvs.
    void addQuad(const Vec3 (&corners)[4], const Vec2 (&uvs)[4], Color color, SpriteMode mode,
                 Vec4 params = Vec4(0), Color color2 = Color{0, 0, 0, 0});

    const std::vector<SpriteVertex>& vertices() const { return vertices_; }
    const std::vector<Range>& ranges() const { return ranges_; }
    int quadCount() const { return static_cast<int>(vertices_.size() / 4); }

  private:
    std::vector<SpriteVertex> vertices_;
    std::vector<Range> ranges_;
};

/// Something drawn on top of the 3D scene in screen pixels (the UI). The
/// renderer calls it once per drawn frame, in ascending `overlayOrder()`.
class OverlayPass {
  public:
    virtual ~OverlayPass() = default;
    virtual int overlayOrder() const { return 0; }
    /// Appends this frame's quads; positions are screen pixels, z ignored.
    virtual void buildOverlay(SpriteBatch& batch, int screenWidth, int screenHeight) = 0;
};

}  // namespace engine
