/*
 * Picks the assets folder: a configured path wins unchecked, then a fixed path on Emscripten;
 * elsewhere folders near the executable are tried before the built-in path.
 */
#include "engine/platform/AssetsDir.h"

#include <system_error>

namespace engine {

namespace {

bool holdsAssets(const std::filesystem::path& dir) {
    std::error_code ec;
    // One known file marks a real assets folder; a file system error counts as no.
    return std::filesystem::is_regular_file(dir / "layers.json", ec);
}

std::filesystem::path executableDir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

}  // namespace

std::filesystem::path resolveAssetsDir(std::string_view configured) {
    if (!configured.empty()) return std::filesystem::path(configured);
#ifdef __EMSCRIPTEN__
    return "/assets";
#else
    // An unreadable link gives an empty path, which skips the search.
    if (const std::filesystem::path exeDir = executableDir(); !exeDir.empty()) {
        for (const std::filesystem::path& candidate :
             {exeDir / "assets", exeDir / ".." / "share" / "quiver" / "assets"})
            if (holdsAssets(candidate)) return candidate.lexically_normal();
    }
    return QUIVER_ASSETS_DIR;
#endif
}

}  // namespace engine
