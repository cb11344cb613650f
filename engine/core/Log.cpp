/*
 * Sends each line to the sink if one is set, otherwise to stderr with a prefix; only info lines
 * obey the enabled flag.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

void Log::info(std::string_view line) {
    if (enabled_) write(LogLevel::Info, line);
}
void Log::warning(std::string_view line) { write(LogLevel::Warning, line); }
void Log::error(std::string_view line) { write(LogLevel::Error, line); }

void Log::write(LogLevel level, std::string_view line) {
    if (sink_) {
        sink_(level, line);
        return;
    }
    // Indexed by `LogLevel`, so the order must match the enum.
    static constexpr const char* kPrefix[] = {"", "warning: ", "error: "};
    // A `string_view` need not end in a null character, so its length is passed as the precision.
    std::fprintf(stderr, "%s%.*s\n", kPrefix[static_cast<int>(level)], static_cast<int>(line.size()),
                 line.data());
}

}  // namespace engine
