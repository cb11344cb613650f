// Feeds arbitrary bytes to the scene loader as a scene file; loading must
// either succeed or report an error, never crash, hang or leak.
#include <cstdint>
#include <fstream>

#include "fuzz/FuzzAssets.h"
#include "game/core/GameTypes.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    game::registerGameTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    // Real templates too, so placed templates and overrides get exercised.
    static const std::filesystem::path assets = fuzzsupport::makeAssets("quiver-fuzz", "Resources");
    std::ofstream(assets / "scenes" / "fuzz.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    fuzzsupport::loadAndPlay(assets);
    return 0;
}
