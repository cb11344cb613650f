// Feeds arbitrary bytes to the replay reader and then to an input state.
#include <cstdint>
#include <string>

#include "app/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    app::Replay replay;
    if (replay.parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json").empty()) {
        engine::Input input;
        for (long f = 0; f <= replay.lastFrame() && f < 10000; ++f) {
            replay.feed(f, input);
            input.beginFrame();
        }
    }
    return 0;
}
