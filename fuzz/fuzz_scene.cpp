// Feeds arbitrary bytes to the scene loader as a scene file; loading must
// either succeed or report an error, never crash, hang or leak.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"

namespace {

const std::string& assetsDir() {
    static const std::string dir = [] {
        const auto root =
            std::filesystem::temp_directory_path() / ("quiver-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "scenes");
        std::filesystem::copy_file(std::string(QUIVER_ASSETS_DIR) + "/layers.json", root / "layers.json",
                                   std::filesystem::copy_options::overwrite_existing);
        // Real templates too, so placed templates and overrides get exercised.
        std::filesystem::create_directory_symlink(std::string(QUIVER_ASSETS_DIR) + "/Resources",
                                                  root / "Resources");
        return root.string();
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::ofstream(assetsDir() + "/scenes/fuzz.json", std::ios::binary)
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
