// Feeds arbitrary bytes to the template loader as the template "Fuzz/Node",
// placed once by a fixed scene; the real templates sit beside it, so nested
// templates, overrides and a template placing itself all get exercised.
// Loading must either succeed or report an error, never crash, hang or leak.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"

namespace {

const std::string& assetsDir() {
    static const std::string dir = [] {
        namespace fs = std::filesystem;
        const fs::path root =
            fs::temp_directory_path() / ("quiver-fuzz-template-" + std::to_string(::getpid()));
        const std::string real = QUIVER_ASSETS_DIR;
        fs::create_directories(root / "scenes");
        fs::create_directories(root / "Resources" / "Fuzz");
        fs::copy_file(real + "/layers.json", root / "layers.json", fs::copy_options::overwrite_existing);
        fs::create_directory_symlink(real + "/Resources/Prefabs", root / "Resources" / "Prefabs");
        std::ofstream(root / "scenes" / "fuzz.json")
            << R"({"objects": [{"template": "Fuzz/Node", "position": [0, 0, 5]}]})";
        return root.string();
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::ofstream(assetsDir() + "/Resources/Fuzz/Node.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    engine::EngineConfig config;
    config.assetsDir = assetsDir();
    engine::Engine engine(config);
    engine.log().setSink([](engine::LogLevel, std::string_view) {});
    if (engine.world().loadSceneNow("fuzz").empty()) {
        for (int i = 0; i < 3; ++i) engine.frame(1.0f / 60);
    }
    return 0;
}
