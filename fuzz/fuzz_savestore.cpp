// Feeds arbitrary bytes to the save store as its file. Opening must either load
// the file or set it aside as damaged, never crash, hang or leak; and whatever
// loads must survive a rewrite unchanged, so a save never alters progress it
// did not touch.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/SaveStore.h"

namespace {

constexpr const char* kFile = "dataz.json";
constexpr const char* kProbeKeys[] = {"ver",        "time",         "coins", "clearstage", "selplayer",
                                      "lvarrownum", "lvarrowintvl", "name",  "speed",      "on"};

/// A folder of this process's own, in memory when the machine has one.
const std::filesystem::path& folder() {
    static const std::filesystem::path dir = [] {
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        const std::filesystem::path d = base / ("quiver-fuzz-save-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

/// Reads every probe key as every type, as the game's readers would.
void readEverything(const engine::SaveStore& store) {
    for (const char* key : kProbeKeys) {
        (void)store.get(key, 0);
        (void)store.get(key, 0.0f);
        (void)store.get(key, false);
        (void)store.get<std::string>(key, "");
        (void)store.get(key, engine::DateTime{});
    }
}

std::string fileText() {
    std::ifstream in(folder() / kFile, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::error_code ec;
    std::filesystem::remove_all(folder(), ec);
    std::filesystem::create_directories(folder());
    std::ofstream(folder() / kFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    engine::Log log;
    log.setSink([](engine::LogLevel, std::string_view) {});
    engine::SaveStore store(folder(), kFile, log);
    readEverything(store);
    if (store.openedState() != engine::SaveStore::FileState::Loaded) return 0;

    // Whatever loads survives a rewrite unchanged: writing the same key from a
    // store reopened on the rewritten file yields the very same file.
    if (!store.set("fuzz-probe", 1)) std::abort();
    const std::string written = fileText();
    engine::SaveStore reopened(folder(), kFile, log);
    if (reopened.openedState() != engine::SaveStore::FileState::Loaded) std::abort();
    if (!reopened.set("fuzz-probe", 1) || fileText() != written) std::abort();
    return 0;
}
