/*
 * Builds the data folder's path from the first usable source: the caller's setting, the
 * environment, the password database, then the working directory.
 */
#include "engine/platform/DataDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/core/Engine.h"

namespace engine {

namespace {

constexpr const char* kAppFolder = "quiver";

// Unset gives an empty path, which is not absolute, so the callers' `is_absolute` test rejects
// unset, empty and relative values alike.
std::filesystem::path environmentPath(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::filesystem::path(value) : std::filesystem::path();
}

std::filesystem::path homeDir() {
    std::filesystem::path home = environmentPath("HOME");
    if (home.is_absolute()) return home;
    // Returning copies `pw_dir` into a path, since a later getpwuid may overwrite the entry.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return std::filesystem::current_path();
}

}  // namespace

std::filesystem::path resolveDataDir(std::string_view configured) {
    // Used as given, so a relative folder stays relative.
    if (!configured.empty()) return std::filesystem::path(configured);
    // The XDG rules say a relative value is invalid and must be ignored.
    const std::filesystem::path xdg = environmentPath("XDG_DATA_HOME");
    if (xdg.is_absolute()) return xdg / kAppFolder;
    return homeDir() / ".local" / "share" / kAppFolder;
}

std::filesystem::path dataDir(const Engine& engine) { return resolveDataDir(engine.config().dataDir); }

}  // namespace engine
