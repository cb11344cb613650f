#pragma once
/// Where the game keeps its save files and reports.
///
/// The folder is, in order of preference: the configured folder (the
/// `--data-dir` option, `EngineConfig::dataDir`), `$XDG_DATA_HOME/quiver` when
/// that variable holds an absolute path, `$HOME/.local/share/quiver`, and
/// finally the user's home from the password database. Resolving never creates
/// the folder; writers create it on their first write.

#include <filesystem>
#include <string_view>

namespace engine {

class Engine;

/// The data folder for a configured folder (empty = the platform default).
std::filesystem::path resolveDataDir(std::string_view configured);
/// The data folder of a running engine (its `config().dataDir`, resolved).
std::filesystem::path dataDir(const Engine& engine);

}  // namespace engine
