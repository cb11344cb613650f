#pragma once
/// The game font (DejaVu Sans Bold from fonts-dejavu-core) as a signed-distance
/// glyph atlas built with stb_truetype, and text layout. CPU only: the renderer
/// uploads `atlas()` once; layout works headless.
///
/// Building the atlas takes a noticeable part of a start (tens of milliseconds
/// natively, more in the browser), so a program may keep the built atlas in a
/// file (`keepAtlasIn`) and read it back on later starts.
///
/// Sizes are in the caller's units: `size` is the em height (a line is about
/// 1.17 em). Layout coordinates: x right, y up, origin at the lower left of the
/// box the text is aligned in.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

/// Names of the alignments for data fields ("UpperLeft" ... "LowerRight").
const std::vector<std::pair<std::string, int>>& textAlignmentNames();

/// One glyph quad: corners in layout units, atlas texture coordinates (v up).
struct GlyphQuad {
    Vec2 min, max;
    Vec2 uvMin, uvMax;
};

class Font {
  public:
    /// The shared font, loaded on first use. When the font file is missing it
    /// logs once (to stderr) and lays out nothing.
    static Font& get();
    /// Where the shared font keeps its built atlas between runs ("" = nowhere, the
    /// default). Call before the first `get()`. The file is read back only when it
    /// was written for the same font file and atlas settings and is whole;
    /// otherwise the atlas is built and the file written anew.
    static void keepAtlasIn(std::string file);

    /// A font of its own, built or read from `atlasFile` as `keepAtlasIn` says
    /// (the shared one is `get()`; this is for checking the kept atlas).
    explicit Font(const std::string& atlasFile);

    /// How this font came to be: read back from its atlas file, or built.
    bool readFromAtlasFile() const { return readFromFile_; }

    bool loaded() const { return loaded_; }
    /// Single-channel distance atlas: 128 = the glyph edge, larger inside.
    int atlasWidth() const { return atlasW_; }
    int atlasHeight() const { return atlasH_; }
    const std::vector<std::uint8_t>& atlas() const { return atlas_; }
    /// Distance in atlas texels that spans the 0..255 range on each side of the edge,
    /// over the pixel size the atlas was rendered at (for outline widths).
    float distanceRangeEm() const { return distanceRangeEm_; }

    /// Width of one line of text in em units of `size`.
    float lineWidth(std::string_view line, float size) const;
    float lineHeight(float size) const { return size * lineGap_; }

    /// Lays `text` ('\n' breaks lines) into a box of `boxSize` with `alignment`,
    /// appending quads to `out` (cleared first). Returns the number of quads.
    /// With `wrap`, lines are broken at spaces to fit the box width.
    int layout(std::string_view text, float size, Vec2 boxSize, TextAlignment alignment, bool wrap,
               std::vector<GlyphQuad>& out) const;

  private:
    struct Glyph {
        Vec2 offset;  ///< lower-left corner relative to the pen, em units
        Vec2 size;    ///< em units
        Vec2 uvMin, uvMax;
        float advance = 0;  ///< em units
        bool present = false;
    };
    const Glyph* glyph(char32_t c) const;
    float kerning(char32_t a, char32_t b) const;
    /// Builds the atlas, glyphs and kerning from the font file's bytes; false when they are no font.
    bool build(const std::vector<unsigned char>& ttf);
    /// The kept atlas's bytes for a font file whose contents hash to `fontHash`.
    std::vector<unsigned char> atlasFileBytes(std::uint64_t fontHash) const;
    /// Takes everything from a kept atlas's `bytes`; false unless they are whole and were
    /// written for `fontHash` with this build's settings (what was taken before the fault is
    /// then left for `build` to overwrite).
    bool readAtlasFile(const std::vector<unsigned char>& bytes, std::uint64_t fontHash);

    bool loaded_ = false;
    int atlasW_ = 0, atlasH_ = 0;
    std::vector<std::uint8_t> atlas_;
    std::vector<Glyph> glyphs_;  ///< indexed by code point - kFirst
    std::vector<float> kern_;    ///< pairs over the printable range
    float ascent_ = 0.8f, descent_ = 0.2f, lineGap_ = 1.17f;
    float distanceRangeEm_ = 0.1f;
    bool readFromFile_ = false;
};

/// Decodes the next UTF-8 code point of `s` at `i` (advancing it); bad bytes give U+FFFD.
char32_t nextCodePoint(std::string_view s, size_t& i);

}  // namespace engine
