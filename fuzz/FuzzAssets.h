#pragma once
// What the loader fuzz targets share: an assets folder made once per process
// with the real layer table and a link to real templates, and one run of the
// scene "fuzz" from it.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Engine.h"

namespace fuzzsupport {

/// A fresh folder under the temporary directory named `name` and the process
/// id, holding `scenes/`, the real `layers.json` and a link `linked` (a path
/// inside the real assets folder, e.g. "Resources") to the real one.
inline std::filesystem::path makeAssets(const std::string& name, const std::string& linked) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    const fs::path real = QUIVER_ASSETS_DIR;
    fs::create_directories(root / "scenes");
    fs::create_directories((root / linked).parent_path());
    fs::copy_file(real / "layers.json", root / "layers.json", fs::copy_options::overwrite_existing);
    fs::create_directory_symlink(real / linked, root / linked);
    return root;
}

/// Loads the scene "fuzz" from `assetsDir` and, when it loaded, plays three
/// frames; the log is silenced (errors are the expected outcome).
inline void loadAndPlay(const std::filesystem::path& assetsDir) {
    engine::EngineConfig config;
    config.assetsDir = assetsDir.string();
    engine::Engine engine(config);
    engine.log().setSink([](engine::LogLevel, std::string_view) {});
    if (engine.world().loadSceneNow("fuzz").empty()) {
        for (int i = 0; i < 3; ++i) engine.frame(1.0f / 60);
    }
}

}  // namespace fuzzsupport
