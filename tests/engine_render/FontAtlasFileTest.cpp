/*
 * Checks that a Font given a file path keeps its atlas there, where it can, and that a second Font
 * on the same path reads it back with equal results. Each test works in its own temporary folder
 * and compares fonts by atlas, distance range and laid-out quads. The kept file is the state the
 * steps share: the first Font writes it, and the damage test overwrites it before each rebuild.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

using Bytes = std::vector<char>;

Bytes readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty vector, not an error.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& path, const Bytes& bytes) {
    // The stream is a temporary, so the bytes are flushed and the file closed by the end of the
    // statement, before a Font opens the same path.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// Everything a drawn text depends on: the atlas and the quads of a text that uses kerning and Latin-1.
void expectSameFont(const Font& a, const Font& b) {
    ASSERT_TRUE(a.loaded());
    ASSERT_TRUE(b.loaded());
    EXPECT_EQ(a.atlasWidth(), b.atlasWidth());
    EXPECT_EQ(a.atlasHeight(), b.atlasHeight());
    EXPECT_TRUE(a.atlas() == b.atlas());
    EXPECT_EQ(a.distanceRangeEm(), b.distanceRangeEm());
    const std::string text = "AVATAR To Wy\nKöln … 1234 ×";
    std::vector<GlyphQuad> qa, qb;
    ASSERT_EQ(a.layout(text, 40, {300, 200}, TextAlignment::MiddleCenter, true, qa),
              b.layout(text, 40, {300, 200}, TextAlignment::MiddleCenter, true, qb));
    for (size_t i = 0; i < qa.size(); ++i) {
        EXPECT_EQ(qa[i].min, qb[i].min) << i;
        EXPECT_EQ(qa[i].max, qb[i].max) << i;
        EXPECT_EQ(qa[i].uvMin, qb[i].uvMin) << i;
        EXPECT_EQ(qa[i].uvMax, qb[i].uvMax) << i;
    }
}

class FontAtlasFileTest : public ::testing::Test {
  protected:
    testsupport::TempDir dir{"quiver-font"};
    // Must stay below dir, whose path it is made from. Nothing in the fixture creates the folder
    // "kept", so the first Font has to.
    std::filesystem::path file = dir.path() / "kept" / "font-atlas.bin";
};

TEST_F(FontAtlasFileTest, AKeptAtlasIsReadBackAsTheBuiltFont) {
    const Font built(file.string());
    ASSERT_TRUE(built.loaded()) << "the font file (fonts-dejavu-core) is missing";
    EXPECT_FALSE(built.readFromAtlasFile());
    ASSERT_TRUE(std::filesystem::exists(file)) << "the first font writes its atlas, folder and all";
    const Font kept(file.string());
    EXPECT_TRUE(kept.readFromAtlasFile());
    expectSameFont(built, kept);
    expectSameFont(Font(""), kept);
}

TEST_F(FontAtlasFileTest, ADamagedOrForeignAtlasFileIsBuiltAgainAndRewritten) {
    const Font built(file.string());
    ASSERT_TRUE(built.loaded());
    const Bytes whole = readBytes(file);
    struct Damage {
        const char* what;
        Bytes bytes;
    };
    // Toggling one bit gives a byte that differs from the original whatever it was, at an
    // unchanged file size: 0x41 becomes 0x51.
    auto flipped = [&](size_t at) {
        Bytes b = whole;
        b[at] = static_cast<char>(b[at] ^ 0x10);
        return b;
    };
    const std::vector<Damage> damages = {
        {"empty", {}},
        {"cut short in the atlas", Bytes(whole.begin(), whole.end() - 1000)},
        {"a byte changed in the atlas", flipped(whole.size() - 5000)},
        {"a byte changed in the header", flipped(5)},
        {"a byte longer",
         [&] {
             Bytes b = whole;
             b.push_back(0);
             return b;
         }()},
        {"another program's file", Bytes(whole.size(), 'x')},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        writeBytes(file, d.bytes);
        const Font rebuilt(file.string());
        EXPECT_FALSE(rebuilt.readFromAtlasFile());
        expectSameFont(built, rebuilt);
        // Comparing whole files means a rebuild must give the same bytes each time, so nothing
        // that varies between builds may be stored in them.
        EXPECT_TRUE(readBytes(file) == whole) << "the damaged file is replaced by a whole one";
    }
}

TEST_F(FontAtlasFileTest, AnAtlasThatCannotBeKeptStillGivesTheFont) {
    // The kept file's folder is a plain file: nothing can be written under it.
    writeBytes(dir.path() / "kept", Bytes{'x'});
    const Font font(file.string());
    EXPECT_FALSE(font.readFromAtlasFile());
    expectSameFont(Font(""), font);
}

}  // namespace
}  // namespace engine
