#pragma once
// What the loader fuzz targets share: an assets folder made once per process
// with the real layer table, collision matrix, animations and materials and a
// link to real templates, and one run of the scene "fuzz" from it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Engine.h"

namespace fuzzsupport {

/// A fresh folder under the temporary directory named `name` and the process
/// id, holding `scenes/`, the real `layers.json` and `physics.json`, links to
/// the real `anim/` and `materials/` (so the animator controllers and shared
/// materials that runner scenes and templates name resolve as in the game), and a link
/// `linked` (a path inside the real assets folder, e.g. "Resources") to the
/// real one.
inline std::filesystem::path makeAssets(const std::string& name, const std::string& linked) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    const fs::path real = QUIVER_ASSETS_DIR;
    fs::create_directories(root / "scenes");
    fs::create_directories((root / linked).parent_path());
    for (const char* file : {"layers.json", "physics.json"})
        fs::copy_file(real / file, root / file, fs::copy_options::overwrite_existing);
    for (const char* folder : {"anim", "materials"}) {
        if (!fs::exists(root / folder)) fs::create_directory_symlink(real / folder, root / folder);
    }
    fs::create_directory_symlink(real / linked, root / linked);
    return root;
}

/// Loads the scene "fuzz" from `assetsDir` and, when it loaded, plays three
/// frames. The log is silenced (errors are the expected outcome), unless
/// QUIVER_FUZZ_SHOW_LOG is set: then the loader's error and every logged
/// warning and error go to stderr, which shows whether the seeds load
/// (`QUIVER_FUZZ_SHOW_LOG=1 build-fuzz/fuzz_scene fuzz/corpus/fuzz_scene/*`).
inline void loadAndPlay(const std::filesystem::path& assetsDir) {
    static const bool show = std::getenv("QUIVER_FUZZ_SHOW_LOG") != nullptr;
    engine::EngineConfig config;
    config.assetsDir = assetsDir.string();
    engine::Engine engine(config);
    engine.log().setSink([](engine::LogLevel level, std::string_view line) {
        if (show && level != engine::LogLevel::Info)
            std::fprintf(stderr, "  logged: %.*s\n", static_cast<int>(line.size()), line.data());
    });
    const std::string error = engine.world().loadSceneNow("fuzz");
    if (show) std::fprintf(stderr, "  load: %s\n", error.empty() ? "ok" : error.c_str());
    if (error.empty()) {
        for (int i = 0; i < 3; ++i) engine.frame(1.0f / 60);
    }
}

}  // namespace fuzzsupport
