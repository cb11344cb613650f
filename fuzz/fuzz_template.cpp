// Feeds arbitrary bytes to the template loader as the template "Fuzz/Node",
// placed once by a fixed scene; the real templates sit beside it, so nested
// templates, overrides and a template placing itself all get exercised.
// Loading must either succeed or report an error, never crash, hang or leak.
#include <cstdint>
#include <fstream>

#include "fuzz/FuzzAssets.h"
#include "game/core/GameTypes.h"

namespace {

std::filesystem::path makeTemplateAssets() {
    const std::filesystem::path root = fuzzsupport::makeAssets("quiver-fuzz-template", "Resources/Prefabs");
    std::filesystem::create_directories(root / "Resources" / "Fuzz");
    std::ofstream(root / "scenes" / "fuzz.json")
        << R"({"objects": [{"template": "Fuzz/Node", "position": [0, 0, 5]}]})";
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    game::registerGameTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static const std::filesystem::path assets = makeTemplateAssets();
    std::ofstream(assets / "Resources" / "Fuzz" / "Node.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    fuzzsupport::loadAndPlay(assets);
    return 0;
}
