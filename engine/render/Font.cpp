/*
 * Rasterises a fixed set of characters from a TrueType file into one signed-distance atlas, then
 * turns strings into textured quads with the measured metrics. The constructor does all the
 * loading; later calls read the tables it filled. Metrics are kept in em units, so a text size is
 * multiplied in at the end. Strings pass through nextCodePoint, slotOf picks the table entry for
 * each character, and layout walks the text twice: once to count lines, once to place them.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace engine {

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr char32_t kFirst = 32;
constexpr char32_t kLast = 255;         // Latin-1: enough for the game's texts
constexpr char32_t kEllipsis = 0x2026;  // one extra slot after Latin-1
constexpr float kPixelsPerEm = 48;      // atlas resolution
// At 48 pixels per em this is 6 / 48 = 0.125 em, the value distanceRangeEm_ gets. A larger range
// leaves room for wider outlines but makes every bitmap bigger.
constexpr int kPadding = 6;             // distance range in atlas pixels on each side of an edge
constexpr int kAtlasWidth = 1024;
constexpr char32_t kKernFirst = 32, kKernLast = 126;
constexpr int kKernSpan = static_cast<int>(kKernLast - kKernFirst + 1);

// Maps 32..255 to 0..223 and the ellipsis to 224, so the glyph table needs 225 entries. Other
// characters give the largest size_t, which fails the bounds test in glyph().
size_t slotOf(char32_t c) {
    if (c >= kFirst && c <= kLast) return c - kFirst;
    if (c == kEllipsis) return kLast - kFirst + 1;
    return static_cast<size_t>(-1);
}

}  // namespace

const std::vector<std::pair<std::string, int>>& textAlignmentNames() {
    // The numbers are the TextAlignment values, and layout splits them into row (value / 3) and
    // column (value % 3), so they have to stay in step with the enum.
    static const std::vector<std::pair<std::string, int>> names{
        {"UpperLeft", 0},   {"UpperCenter", 1}, {"UpperRight", 2},  {"MiddleLeft", 3}, {"MiddleCenter", 4},
        {"MiddleRight", 5}, {"LowerLeft", 6},   {"LowerCenter", 7}, {"LowerRight", 8}};
    return names;
}

// The caller guarantees i < s.size(). Example: for the bytes E2 80 A6 the first leaves 2, the
// second makes it 2 << 6 = 0x80, the third 0x80 << 6 | 0x26 = 0x2026, the ellipsis.
char32_t nextCodePoint(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80) return b0;
    int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    char32_t c = b0 & (0x3F >> extra);
    for (; extra > 0; --extra) {
        // A byte that does not continue the sequence is left unread, so the next call starts at it
        // and a damaged character does not swallow its neighbour.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return c;
}

Font& Font::get() {
    static Font font;
    return font;
}

Font::Font() {
    std::ifstream in(kFontFile, std::ios::binary);
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // stb_truetype keeps a pointer into ttf, so the buffer has to outlive the uses of info below.
    // On failure loaded_ stays false, and lineWidth and layout return 0.
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        std::fprintf(stderr, "Font: cannot read %s (package fonts-dejavu-core); texts are not drawn\n",
                     kFontFile);
        return;
    }
    const float emScale = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
    const float pxScale = stbtt_ScaleForMappingEmToPixels(&info, kPixelsPerEm);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    ascent_ = ascent * emScale;
    // stb_truetype gives the descent as a negative height; it is stored as a positive distance
    // below the baseline.
    descent_ = -descent * emScale;
    lineGap_ = (ascent - descent + gap) * emScale;
    distanceRangeEm_ = kPadding / kPixelsPerEm;

    struct Bitmap {
        unsigned char* data = nullptr;
        int w = 0, h = 0, xoff = 0, yoff = 0;
    };
    glyphs_.assign(kLast - kFirst + 2, Glyph{});
    std::vector<Bitmap> bitmaps(glyphs_.size());
    std::vector<char32_t> codes;
    for (char32_t c = kFirst; c <= kLast; ++c) {
        // 127..159 are control characters; their slots stay absent, which sends glyph() to '?'.
        if (c < 127 || c >= 160) codes.push_back(c);
    }
    codes.push_back(kEllipsis);

    // Shelf packing, rows of the tallest glyph in each.
    int x = 0, y = 0, rowH = 0;
    std::vector<std::pair<int, int>> origin(glyphs_.size(), {0, 0});
    for (char32_t c : codes) {
        const size_t s = slotOf(c);
        const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
        // Index 0 means the font has no glyph for the character. The space passes anyway, so its
        // slot is filled in either case.
        if (index == 0 && c != ' ') continue;
        int advance = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&info, index, &advance, &lsb);
        Glyph& g = glyphs_[s];
        g.advance = advance * emScale;
        g.present = true;
        Bitmap& b = bitmaps[s];
        // The edge is 128 and each pixel of distance changes the value by 128 / 6 = 21.3, so it
        // falls to 0 six pixels outside and saturates at 255 six pixels inside.
        b.data = stbtt_GetGlyphSDF(&info, pxScale, index, kPadding, 128, 128.0f / kPadding, &b.w, &b.h,
                                   &b.xoff, &b.yoff);
        // A glyph without a bitmap keeps its advance and a zero size, so layout moves the pen and
        // adds no quad.
        if (!b.data) continue;
        // The extra texel separates neighbours, so linear filtering does not pull in the next
        // glyph.
        if (x + b.w + 1 > kAtlasWidth) {
            x = 0;
            y += rowH + 1;
            rowH = 0;
        }
        origin[s] = {x, y};
        x += b.w + 1;
        rowH = std::max(rowH, b.h);
    }
    atlasW_ = kAtlasWidth;
    // Doubles until the shelves fit: 300 rows take 64 through 128 and 256 to 512.
    atlasH_ = 64;
    while (atlasH_ < y + rowH + 1) atlasH_ *= 2;
    atlas_.assign(static_cast<size_t>(atlasW_) * atlasH_, 0);

    for (size_t s = 0; s < glyphs_.size(); ++s) {
        Bitmap& b = bitmaps[s];
        if (!b.data) continue;
        const auto [ox, oy] = origin[s];
        // The bitmap's rows run top-down; the atlas's run bottom-up like textures.
        for (int r = 0; r < b.h; ++r) {
            std::copy_n(b.data + static_cast<size_t>(r) * b.w, b.w,
                        atlas_.begin() + static_cast<std::ptrdiff_t>((oy + b.h - 1 - r) * atlasW_ + ox));
        }
        Glyph& g = glyphs_[s];
        g.size = Vec2(b.w, b.h) / kPixelsPerEm;
        // yoff is the top edge with y down. With yoff = -36 and h = 40 the bottom is 4 pixels
        // below the baseline, so offset.y is -4 / 48 em.
        g.offset = Vec2(static_cast<float>(b.xoff), static_cast<float>(-(b.yoff + b.h))) / kPixelsPerEm;
        g.uvMin = Vec2(static_cast<float>(ox) / atlasW_, static_cast<float>(oy) / atlasH_);
        g.uvMax = Vec2(static_cast<float>(ox + b.w) / atlasW_, static_cast<float>(oy + b.h) / atlasH_);
        stbtt_FreeSDF(b.data, nullptr);
    }

    kern_.assign(static_cast<size_t>(kKernSpan) * kKernSpan, 0.0f);
    for (char32_t a = kKernFirst; a <= kKernLast; ++a) {
        for (char32_t b = kKernFirst; b <= kKernLast; ++b) {
            const int k = stbtt_GetCodepointKernAdvance(&info, static_cast<int>(a), static_cast<int>(b));
            // Row a is the left character, column b the right one, in a 95 by 95 table; kerning()
            // has to index it the same way.
            kern_[(a - kKernFirst) * kKernSpan + (b - kKernFirst)] = k * emScale;
        }
    }
    loaded_ = true;
}

const Font::Glyph* Font::glyph(char32_t c) const {
    const size_t s = slotOf(c);
    if (s < glyphs_.size() && glyphs_[s].present) return &glyphs_[s];
    const size_t q = slotOf('?');
    // nullptr is still possible when '?' is absent or nothing was loaded, so callers test the
    // result.
    return q < glyphs_.size() && glyphs_[q].present ? &glyphs_[q] : nullptr;
}

float Font::kerning(char32_t a, char32_t b) const {
    // The callers start with prev = 0, which ends here, so the first character of a line gets no
    // kerning.
    if (a < kKernFirst || a > kKernLast || b < kKernFirst || b > kKernLast) return 0;
    return kern_[(a - kKernFirst) * kKernSpan + (b - kKernFirst)];
}

float Font::lineWidth(std::string_view line, float size) const {
    if (!loaded_) return 0;
    float w = 0;
    char32_t prev = 0;
    for (size_t i = 0; i < line.size();) {
        const char32_t c = nextCodePoint(line, i);
        if (const Glyph* g = glyph(c)) w += g->advance + kerning(prev, c);
        prev = c;
    }
    return w * size;
}

namespace {

/// The next line of `text` from `pos`: [start, end) and where the following one begins.
/// With a positive `maxWidth`, breaks at the last space that keeps the line within it.
struct LineSpan {
    size_t start, end, next;
};

LineSpan nextLine(const Font& font, std::string_view text, size_t pos, float size, float maxWidth) {
    size_t newline = text.find('\n', pos);
    if (newline == std::string_view::npos) newline = text.size();
    // At the end of the text next becomes size() + 1, which stops layout's loops. A trailing
    // newline gives size() instead, and so one more, empty line.
    if (maxWidth <= 0 || font.lineWidth(text.substr(pos, newline - pos), size) <= maxWidth)
        return {pos, newline, newline + 1};
    size_t lastBreak = std::string_view::npos;
    for (size_t i = pos; i < newline; ++i) {
        if (text[i] != ' ') continue;
        if (font.lineWidth(text.substr(pos, i - pos), size) > maxWidth) break;
        lastBreak = i;
    }
    // Without a usable space the text up to the newline stays one line. Both returns put next
    // beyond pos, so layout keeps advancing.
    if (lastBreak == std::string_view::npos || lastBreak == pos) return {pos, newline, newline + 1};
    return {pos, lastBreak, lastBreak + 1};
}

}  // namespace

int Font::layout(std::string_view text, float size, Vec2 boxSize, TextAlignment alignment, bool wrap,
                 std::vector<GlyphQuad>& out) const {
    out.clear();
    if (!loaded_ || text.empty()) return 0;
    const float maxWidth = wrap ? boxSize.x : 0.0f;
    int lines = 0;
    // Has to split the text exactly as the placing loop below, because the count sets the block
    // height used for vertical alignment.
    for (size_t pos = 0; pos <= text.size();) {
        pos = nextLine(*this, text, pos, size, maxWidth).next;
        ++lines;
    }
    const int a = static_cast<int>(alignment);
    const int column = a % 3, row = a / 3;
    const float lineH = lineHeight(size);
    const float blockH = (lines - 1) * lineH + (ascent_ + descent_) * size;
    // Upper edge of the text block: a box height of 10 and a block height of 4 give 10, 7 and 4
    // for the upper, middle and lower rows.
    const float top = row == 0 ? boxSize.y : row == 1 ? (boxSize.y + blockH) * 0.5f : blockH;
    float baseline = top - ascent_ * size;
    for (size_t pos = 0; pos <= text.size();) {
        const LineSpan span = nextLine(*this, text, pos, size, maxWidth);
        const std::string_view line = text.substr(span.start, span.end - span.start);
        const float w = lineWidth(line, size);
        float penX = column == 0 ? 0.0f : column == 1 ? (boxSize.x - w) * 0.5f : boxSize.x - w;
        char32_t prev = 0;
        for (size_t i = 0; i < line.size();) {
            const char32_t c = nextCodePoint(line, i);
            const Glyph* g = glyph(c);
            if (!g) continue;
            penX += kerning(prev, c) * size;
            prev = c;
            if (g->size.x > 0 && c != ' ') {
                const Vec2 min(penX + g->offset.x * size, baseline + g->offset.y * size);
                out.push_back(GlyphQuad{min, min + g->size * size, g->uvMin, g->uvMax});
            }
            penX += g->advance * size;
        }
        baseline -= lineH;
        pos = span.next;
    }
    return static_cast<int>(out.size());
}

}  // namespace engine
