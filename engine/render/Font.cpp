/*
 * Turns a TrueType font into a distance-field atlas with glyph metrics and a kerning table, and
 * lays out UTF-8 text as textured quads from them. The constructor reads the font's bytes and then
 * fills the members in one of two ways: readAtlasFile restores them from a kept file, or build
 * renders them and atlasFileBytes serializes them for a later start. Both ways set loaded_ last,
 * and lineWidth and layout return 0 until it is true. Metrics are stored in ems, so one atlas
 * serves all text sizes and the caller's size is multiplied in at layout time. Layout cuts the
 * text with nextLine, decodes it with nextCodePoint and finds glyphs through slotOf.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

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
constexpr int kPadding = 6;             // distance range in atlas pixels on each side of an edge
constexpr int kAtlasWidth = 1024;
constexpr char32_t kKernFirst = 32, kKernLast = 126;
// 126 - 32 + 1 = 95 characters, so the kerning table is a 95 by 95 square.
constexpr int kKernSpan = static_cast<int>(kKernLast - kKernFirst + 1);
// 255 - 32 + 2 = 225 slots: Latin-1 takes 0 to 223 and the ellipsis 224. The control codes 127 to
// 159 have slots too, but build leaves them not present.
constexpr size_t kGlyphSlots = kLast - kFirst + 2;  // Latin-1 and the ellipsis

// The kept atlas file: "QFA1" (bump the digit when the way the atlas is built
// changes, so that atlases kept by older builds are built again), the font
// file's hash, the settings above, the metrics, glyphs, kerning and atlas, and
// a hash of all that. Plain values in the machine's own byte order: the file
// never leaves the machine that wrote it.
constexpr std::uint32_t kAtlasFileMagic = 'Q' | 'F' << 8 | 'A' << 16 | '1' << 24;
// Bounds the height taken from a kept file before it sizes an allocation: 1024 * 4096 texels are 4
// MiB at most.
constexpr int kMaxAtlasHeight = 4096;

/// FNV-1a over `size` bytes, taken eight at a time (a byte at a time was a noticeable part of a start
/// that reads the kept atlas).
std::uint64_t hashBytes(const unsigned char* data, size_t size) {
    constexpr std::uint64_t kPrime = 1099511628211ull;
    std::uint64_t h = 14695981039346656037ull;
    size_t i = 0;
    for (; i + sizeof(std::uint64_t) <= size; i += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        // Copied rather than read through a cast pointer, since data + i need not be aligned for a
        // 64-bit load. The word is in native byte order, so the hash differs between machines of
        // different endianness.
        std::memcpy(&word, data + i, sizeof word);
        h = (h ^ word) * kPrime;
    }
    // The tail that fills no whole word goes in byte by byte: 13 bytes make one word and five
    // single steps.
    for (; i < size; ++i) h = (h ^ data[i]) * kPrime;
    return h;
}

// Fingerprint of the constants that shape the atlas. Changing one of them changes the hash, and
// readAtlasFile then rejects files written with the old value.
std::uint64_t atlasSettings() {
    // All values are whole numbers far below 2^24, so float holds them exactly, and an array of
    // one type has no padding bytes that could disturb the hash.
    const float settings[] = {static_cast<float>(kFirst),     static_cast<float>(kLast),
                              static_cast<float>(kEllipsis),  kPixelsPerEm,
                              static_cast<float>(kPadding),   static_cast<float>(kAtlasWidth),
                              static_cast<float>(kKernFirst), static_cast<float>(kKernLast)};
    return hashBytes(reinterpret_cast<const unsigned char*>(settings), sizeof settings);
}

/// The file's bytes (in one read: the font and its atlas are large); none when it cannot be read.
std::vector<unsigned char> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // The stream was opened at its end, so tellg is the file's size. A failed open counts as size
    // 0, and a failed tellg gives -1, which the next line also turns into 0.
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    std::vector<unsigned char> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    in.seekg(0);
    // A short read sets the fail state, so callers get the whole file or an empty vector, not a
    // part of it.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        bytes.clear();
    return bytes;
}

// Appends the raw bytes of a value to a vector it refers to but does not own. Values must be
// trivially copyable and free of padding, which is why atlasFileBytes writes a Glyph field by
// field.
struct ByteWriter {
    std::vector<unsigned char>& bytes;
    template <class T>
    void put(const T& value) {
        const auto* p = reinterpret_cast<const unsigned char*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof value);
    }
};

/// Reads values from [at, end) of `bytes`; a read past `end` gives zeros and makes `atEnd()` false for good.
class ByteReader {
  public:
    // Keeps a reference, so the vector must outlive the reader. The caller guarantees end <=
    // bytes.size(), as only `end` is checked later.
    ByteReader(const std::vector<unsigned char>& bytes, size_t at, size_t end)
        : bytes_(bytes), at_(at), end_(end) {}
    template <class T>
    T get() {
        T value{};
        if (fits(sizeof value)) std::memcpy(&value, bytes_.data() + at_, sizeof value);
        // The position moves on even after a failed read. Callers can therefore read a whole run
        // of fields and test atEnd() once at the finish.
        at_ += sizeof value;
        return value;
    }
    /// Fills `out` from the next bytes; false when fewer are left.
    bool take(std::vector<std::uint8_t>& out) {
        // The size of `out` says how many bytes to take. On failure neither `out` nor the position
        // changes, but the overrun is remembered.
        if (!fits(out.size())) return false;
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), out.size(), out.begin());
        at_ += out.size();
        return true;
    }
    // Leftover bytes fail this as well as missing ones, so the data must have exactly the expected
    // length.
    bool atEnd() const { return !overrun_ && at_ == end_; }

  private:
    bool fits(size_t size) {
        // at_ > end_ is tested before the subtraction, which would wrap around in size_t. With at_
        // 10 and end_ 12, a request for 4 bytes fails because only 2 are left.
        overrun_ = overrun_ || at_ > end_ || size > end_ - at_;
        return !overrun_;
    }
    const std::vector<unsigned char>& bytes_;
    size_t at_, end_;
    bool overrun_ = false;
};

// Maps a code point to its index in glyphs_: 'A' (65) gives 33 and the ellipsis 224. Others give
// the largest size_t, which fails the callers' bounds check, as does any slot while glyphs_ is
// still empty.
size_t slotOf(char32_t c) {
    if (c >= kFirst && c <= kLast) return c - kFirst;
    if (c == kEllipsis) return kLast - kFirst + 1;
    return static_cast<size_t>(-1);
}

/// Where the shared font keeps its atlas (Font::keepAtlasIn).
std::string& keptAtlasFile() {
    // A local static is constructed on first use, so the path can be set during another file's
    // static initialization.
    static std::string file;
    return file;
}

}  // namespace

const std::vector<std::pair<std::string, int>>& textAlignmentNames() {
    // The numbers are the values of TextAlignment in order. Layout derives column and row from the
    // same numbers, so the order must not change in one place alone.
    static const std::vector<std::pair<std::string, int>> names{
        {"UpperLeft", 0},   {"UpperCenter", 1}, {"UpperRight", 2},  {"MiddleLeft", 3}, {"MiddleCenter", 4},
        {"MiddleRight", 5}, {"LowerLeft", 6},   {"LowerCenter", 7}, {"LowerRight", 8}};
    return names;
}

// Needs i < s.size(), since the first byte is read unchecked. It consumes at least one byte even
// for bad input, so loops over a string always end.
char32_t nextCodePoint(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80) return b0;
    // The lead byte tells how many continuation bytes follow. A continuation byte in the lead
    // position (0x80 to 0xBF) gives -1 and is skipped as one bad character.
    int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // The shift leaves the payload bits of the lead byte: five for one extra byte, four for two,
    // three for three. 0xC3 0xA9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    char32_t c = b0 & (0x3F >> extra);
    for (; extra > 0; --extra) {
        // The offending byte is not consumed, so a cut-off sequence followed by 'A' yields U+FFFD
        // and then 'A'.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return c;
}

Font& Font::get() {
    // The path is read once, when this static is initialized; a later keepAtlasIn changes the
    // string but not this font.
    static Font font(keptAtlasFile());
    return font;
}

void Font::keepAtlasIn(std::string file) { keptAtlasFile() = std::move(file); }

Font::Font(const std::string& atlasFile) {
    // The font file is read even when a kept atlas will be used, because its hash decides whether
    // that atlas belongs to it.
    const std::vector<unsigned char> ttf = readWholeFile(kFontFile);
    // Only a kept atlas needs the font file's hash: a start without one skips hashing the font.
    const std::uint64_t fontHash = atlasFile.empty() ? 0 : hashBytes(ttf.data(), ttf.size());
    if (!atlasFile.empty() && !ttf.empty()) {
        const std::vector<unsigned char> kept = readWholeFile(atlasFile);
        if (readAtlasFile(kept, fontHash)) {
            readFromFile_ = true;
            return;
        }
        // A file that is missing or empty, as on a first run, is built without this message.
        if (!kept.empty())
            std::fprintf(stderr, "Font: %s holds no whole atlas of this font; building it again\n",
                         atlasFile.c_str());
    }
    if (!build(ttf)) {
        std::fprintf(stderr, "Font: cannot read %s (package fonts-dejavu-core); texts are not drawn\n",
                     kFontFile);
        return;
    }
    if (atlasFile.empty()) return;
    std::error_code ignored;  // a missing folder shows as the write's failure below
    std::filesystem::create_directories(std::filesystem::path(atlasFile).parent_path(), ignored);
    // From here on the font is already usable; failing to write only costs a rebuild at the next
    // start. A half-written file is caught then by its checksum.
    const std::vector<unsigned char> bytes = atlasFileBytes(fontHash);
    std::ofstream out(atlasFile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing brings out errors of buffered writes here, where they can be reported, and it also
    // fails if the file was never opened.
    if (!out.flush())
        std::fprintf(stderr, "Font: cannot keep the atlas in %s; it is built again at the next start\n",
                     atlasFile.c_str());
}

// Works in two passes: the first renders the glyphs and assigns them places, the second copies
// them once the atlas height is known. `info` points into `ttf`, so the bytes must stay alive
// throughout.
bool Font::build(const std::vector<unsigned char>& ttf) {
    stbtt_fontinfo info;
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)))
        return false;
    // emScale turns font units into ems for the stored metrics; pxScale is used only to render the
    // bitmaps.
    const float emScale = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
    const float pxScale = stbtt_ScaleForMappingEmToPixels(&info, kPixelsPerEm);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    ascent_ = ascent * emScale;
    // The font's descent is negative below the baseline; it is stored positive so that ascent_ +
    // descent_ is a line's height.
    descent_ = -descent * emScale;
    // Despite its name this is the full distance from one baseline to the next, which lineHeight
    // scales.
    lineGap_ = (ascent - descent + gap) * emScale;
    distanceRangeEm_ = kPadding / kPixelsPerEm;

    struct Bitmap {
        unsigned char* data = nullptr;
        int w = 0, h = 0, xoff = 0, yoff = 0;
    };
    // Also wipes what a rejected atlas file may have left here.
    glyphs_.assign(kGlyphSlots, Glyph{});
    std::vector<Bitmap> bitmaps(glyphs_.size());
    std::vector<char32_t> codes;
    for (char32_t c = kFirst; c <= kLast; ++c) {
        if (c < 127 || c >= 160) codes.push_back(c);
    }
    codes.push_back(kEllipsis);

    // Shelf packing, rows of the tallest glyph in each.
    int x = 0, y = 0, rowH = 0;
    std::vector<std::pair<int, int>> origin(glyphs_.size(), {0, 0});
    for (char32_t c : codes) {
        const size_t s = slotOf(c);
        const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
        // Index 0 is the font's missing-glyph symbol. Such characters stay not present, so glyph()
        // falls back to '?', while the space is kept for its advance.
        if (index == 0 && c != ' ') continue;
        int advance = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&info, index, &advance, &lsb);
        Glyph& g = glyphs_[s];
        g.advance = advance * emScale;
        g.present = true;
        Bitmap& b = bitmaps[s];
        // The edge is 128 and a pixel of distance is worth 128 / 6, about 21.3. Three pixels
        // outside give 64, and six or more give 0.
        b.data = stbtt_GetGlyphSDF(&info, pxScale, index, kPadding, 128, 128.0f / kPadding, &b.w, &b.h,
                                   &b.xoff, &b.yoff);
        // A glyph without an outline, such as the space, has no bitmap but keeps the advance set
        // above.
        if (!b.data) continue;
        // One free texel follows each bitmap so that filtering does not mix neighbours. At x =
        // 1000 a bitmap 40 wide needs 1041 texels and starts a new row.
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
    // Doubles from 64 until the last row fits too: 300 used rows give 512.
    atlasH_ = 64;
    while (atlasH_ < y + rowH + 1) atlasH_ *= 2;
    // Zero means far outside a glyph, so the gaps between bitmaps draw nothing.
    atlas_.assign(static_cast<size_t>(atlasW_) * atlasH_, 0);

    for (size_t s = 0; s < glyphs_.size(); ++s) {
        Bitmap& b = bitmaps[s];
        if (!b.data) continue;
        const auto [ox, oy] = origin[s];
        // The bitmap's rows run top-down; the atlas's run bottom-up like textures.
        for (int r = 0; r < b.h; ++r) {
            // With oy = 20 and b.h = 10, bitmap row 0 lands in atlas row 29 and row 9 in row 20.
            std::copy_n(b.data + static_cast<size_t>(r) * b.w, b.w,
                        atlas_.begin() + static_cast<std::ptrdiff_t>((oy + b.h - 1 - r) * atlasW_ + ox));
        }
        Glyph& g = glyphs_[s];
        g.size = Vec2(b.w, b.h) / kPixelsPerEm;
        // yoff runs downward from the baseline to the bitmap's top, so yoff + h is its bottom,
        // negated for y up. With yoff = -40 and h = 50 the lower edge is 10 pixels below the
        // baseline, -10 / 48 em.
        g.offset = Vec2(static_cast<float>(b.xoff), static_cast<float>(-(b.yoff + b.h))) / kPixelsPerEm;
        g.uvMin = Vec2(static_cast<float>(ox) / atlasW_, static_cast<float>(oy) / atlasH_);
        g.uvMax = Vec2(static_cast<float>(ox + b.w) / atlasW_, static_cast<float>(oy + b.h) / atlasH_);
        stbtt_FreeSDF(b.data, nullptr);
    }

    // The left character picks the row and the right one the column: 'A' then 'V' is at 33 * 95 +
    // 54 = 3189. The table is filled now because the font's bytes are not kept after loading.
    kern_.assign(static_cast<size_t>(kKernSpan) * kKernSpan, 0.0f);
    for (char32_t a = kKernFirst; a <= kKernLast; ++a) {
        for (char32_t b = kKernFirst; b <= kKernLast; ++b) {
            const int k = stbtt_GetCodepointKernAdvance(&info, static_cast<int>(a), static_cast<int>(b));
            kern_[(a - kKernFirst) * kKernSpan + (b - kKernFirst)] = k * emScale;
        }
    }
    loaded_ = true;
    return true;
}

// The order and types of these writes must match the reads in readAtlasFile one for one; a change
// here needs the same change there.
std::vector<unsigned char> Font::atlasFileBytes(std::uint64_t fontHash) const {
    std::vector<unsigned char> bytes;
    ByteWriter out{bytes};
    out.put(kAtlasFileMagic);
    out.put(fontHash);
    out.put(atlasSettings());
    out.put(atlasW_);
    out.put(atlasH_);
    for (const float v : {ascent_, descent_, lineGap_, distanceRangeEm_}) out.put(v);
    for (const Glyph& g : glyphs_) {
        for (const Vec2 v : {g.offset, g.size, g.uvMin, g.uvMax}) {
            out.put(v.x);
            out.put(v.y);
        }
        out.put(g.advance);
        out.put(static_cast<std::uint8_t>(g.present));
    }
    for (const float k : kern_) out.put(k);
    bytes.insert(bytes.end(), atlas_.begin(), atlas_.end());
    // The hash is computed before put appends it, so it covers everything in front of it and not
    // itself.
    out.put(hashBytes(bytes.data(), bytes.size()));
    return bytes;
}

// Checks from cheap to specific: checksum, then header, then height, and only after those are
// members changed.
bool Font::readAtlasFile(const std::vector<unsigned char>& bytes, std::uint64_t fontHash) {
    constexpr size_t kSumSize = sizeof(std::uint64_t);
    // Without this the subtraction below would wrap around for a tiny or empty file.
    if (bytes.size() < kSumSize) return false;
    const size_t body = bytes.size() - kSumSize;
    ByteReader sum(bytes, body, bytes.size());
    if (sum.get<std::uint64_t>() != hashBytes(bytes.data(), body)) return false;
    ByteReader in(bytes, 0, body);
    // The || operators run left to right, so the three reads happen in file order; stopping at the
    // first mismatch does no harm, as the reader is then dropped.
    if (in.get<std::uint32_t>() != kAtlasFileMagic || in.get<std::uint64_t>() != fontHash ||
        in.get<std::uint64_t>() != atlasSettings())
        return false;
    const int w = in.get<int>(), h = in.get<int>();
    if (w != kAtlasWidth || h < 1 || h > kMaxAtlasHeight) return false;
    atlasW_ = w;
    atlasH_ = h;
    for (float* v : {&ascent_, &descent_, &lineGap_, &distanceRangeEm_}) *v = in.get<float>();
    glyphs_.assign(kGlyphSlots, Glyph{});
    for (Glyph& g : glyphs_) {
        for (Vec2* v : {&g.offset, &g.size, &g.uvMin, &g.uvMax}) {
            v->x = in.get<float>();
            v->y = in.get<float>();
        }
        g.advance = in.get<float>();
        g.present = in.get<std::uint8_t>() != 0;
    }
    kern_.assign(static_cast<size_t>(kKernSpan) * kKernSpan, 0.0f);
    for (float& k : kern_) k = in.get<float>();
    // Sized first, because take() reads as many bytes as the vector holds.
    atlas_.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    // The reads above are not checked one by one; a short file shows up here, as does one with
    // bytes to spare.
    loaded_ = in.take(atlas_) && in.atEnd();
    return loaded_;
}

// Returns nullptr only when neither the character nor '?' is present, as in a font that failed to
// load.
const Font::Glyph* Font::glyph(char32_t c) const {
    const size_t s = slotOf(c);
    if (s < glyphs_.size() && glyphs_[s].present) return &glyphs_[s];
    const size_t q = slotOf('?');
    return q < glyphs_.size() && glyphs_[q].present ? &glyphs_[q] : nullptr;
}

// Callers pass 0 as the character before a line's first one; it lies outside the range and so
// gives no kerning. The table must be loaded for pairs inside it.
float Font::kerning(char32_t a, char32_t b) const {
    if (a < kKernFirst || a > kKernLast || b < kKernFirst || b > kKernLast) return 0;
    return kern_[(a - kKernFirst) * kKernSpan + (b - kKernFirst)];
}

// Adds up advances and kerning, not the ink of the glyphs. A '\n' is not treated specially, so
// callers pass text already cut into lines.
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
    // `end` leaves out the newline or space at the break and `next` lies past it. After the last
    // line `next` is text.size() + 1, which ends the loops in layout.
    size_t start, end, next;
};

LineSpan nextLine(const Font& font, std::string_view text, size_t pos, float size, float maxWidth) {
    size_t newline = text.find('\n', pos);
    if (newline == std::string_view::npos) newline = text.size();
    if (maxWidth <= 0 || font.lineWidth(text.substr(pos, newline - pos), size) <= maxWidth)
        return {pos, newline, newline + 1};
    size_t lastBreak = std::string_view::npos;
    // Searching bytes for a space is valid in UTF-8, where bytes of longer sequences are all 0x80
    // or above.
    for (size_t i = pos; i < newline; ++i) {
        if (text[i] != ' ') continue;
        if (font.lineWidth(text.substr(pos, i - pos), size) > maxWidth) break;
        lastBreak = i;
    }
    if (lastBreak == std::string_view::npos || lastBreak == pos) return {pos, newline, newline + 1};
    // The space at the break belongs to neither line: breaking "ab cd" gives the span 0 to 2 and
    // continues at 3.
    return {pos, lastBreak, lastBreak + 1};
}

}  // namespace

// Runs over the lines twice with the same nextLine arguments: the first pass counts them for the
// height of the block, the second places glyphs.
int Font::layout(std::string_view text, float size, Vec2 boxSize, TextAlignment alignment, bool wrap,
                 std::vector<GlyphQuad>& out) const {
    out.clear();
    if (!loaded_ || text.empty()) return 0;
    // Zero turns wrapping off in nextLine, so a box of zero width does not wrap either.
    const float maxWidth = wrap ? boxSize.x : 0.0f;
    int lines = 0;
    // The <= lets a trailing newline count as an empty last line: "a\n" gives two lines.
    for (size_t pos = 0; pos <= text.size();) {
        pos = nextLine(*this, text, pos, size, maxWidth).next;
        ++lines;
    }
    const int a = static_cast<int>(alignment);
    // The enum runs through three columns per row: MiddleRight is 5, so column 2 and row 1.
    const int column = a % 3, row = a / 3;
    const float lineH = lineHeight(size);
    const float blockH = (lines - 1) * lineH + (ascent_ + descent_) * size;
    // For a box 10 high and a block of 4, the top is at 10, 7 or 4; in the last case the block's
    // bottom sits at 0.
    const float top = row == 0 ? boxSize.y : row == 1 ? (boxSize.y + blockH) * 0.5f : blockH;
    float baseline = top - ascent_ * size;
    for (size_t pos = 0; pos <= text.size();) {
        const LineSpan span = nextLine(*this, text, pos, size, maxWidth);
        const std::string_view line = text.substr(span.start, span.end - span.start);
        const float w = lineWidth(line, size);
        // A line wider than the box gives a negative start and sticks out on both sides when
        // centred, or on the left when right-aligned. In a box of zero width this aligns the text
        // around x = 0.
        float penX = column == 0 ? 0.0f : column == 1 ? (boxSize.x - w) * 0.5f : boxSize.x - w;
        char32_t prev = 0;
        for (size_t i = 0; i < line.size();) {
            const char32_t c = nextCodePoint(line, i);
            const Glyph* g = glyph(c);
            if (!g) continue;
            // Kerning moves this glyph relative to the one before, so it is added before the quad
            // is placed.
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
