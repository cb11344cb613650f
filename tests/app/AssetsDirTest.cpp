#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/AssetsDir.h"
#include "tests/support/QuiverBinary.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

/// A copy of the game in `dir/bin` whose own data (beside it or in an installed
/// share folder) holds only a scene the source checkout does not have.
void installCopy(const fs::path& dir, const fs::path& assets) {
    fs::create_directories(dir / "bin");
    fs::copy_file(QUIVER_BINARY, dir / "bin" / "quiver");
    fs::create_directories(assets / "scenes");
    fs::copy_file(fs::path(QUIVER_ASSETS_DIR) / "layers.json", assets / "layers.json");
    std::ofstream(assets / "scenes" / "only_here.json") << R"({"objects": [{"name": "o"}]})";
}

int run(const fs::path& binary, const std::string& args) {
    return testsupport::runBinary(binary, "--headless --frames 2 " + args).status;
}

}  // namespace

TEST(AssetsDirTest, ACopiedOrInstalledProgramReadsItsOwnData) {
    const struct {
        const char* name;
        fs::path assets;  // relative to the copy's folder
    } layouts[] = {{"beside the program", "bin/assets"}, {"installed", "share/quiver/assets"}};
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        testsupport::TempDir dir;
        installCopy(dir.path(), dir.path() / layout.assets);
        EXPECT_EQ(run(dir.path() / "bin" / "quiver", "--scene only_here"), 0);
        EXPECT_NE(run(dir.path() / "bin" / "quiver", "--scene testarena"), 0);  // not the checkout's
    }
}

TEST(AssetsDirTest, TheFlagWinsAndTheCheckoutIsTheLastResort) {
    EXPECT_EQ(engine::resolveAssetsDir("/some/where"), fs::path("/some/where"));
    // The test program has no assets beside it, so it falls back to the source checkout.
    EXPECT_EQ(engine::resolveAssetsDir(""), fs::path(QUIVER_ASSETS_DIR));
    testsupport::TempDir dir;
    fs::create_directories(dir.path() / "scenes");
    fs::copy_file(fs::path(QUIVER_ASSETS_DIR) / "layers.json", dir.path() / "layers.json");
    std::ofstream(dir.path() / "scenes" / "flagged.json") << R"({"objects": []})";
    EXPECT_EQ(run(QUIVER_BINARY, "--assets-dir " + dir.path().string() + " --scene flagged"), 0);
    EXPECT_NE(run(QUIVER_BINARY, "--assets-dir ''"), 0);
}
