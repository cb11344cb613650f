#pragma once
/// Where the game reads its data (layers.json, scenes/, Resources/) from.
///
/// In order of preference: the configured folder (the `--assets-dir` option);
/// `assets/` beside the executable (an unpacked build); `../share/quiver/assets`
/// from the executable's folder (an installed build); the source checkout the
/// program was built from (development). In the browser the data is packed into
/// the page at `/assets`. Resolving only looks for a folder holding layers.json.

#include <filesystem>
#include <string_view>

namespace engine {

/// The assets folder for a configured folder (empty = look for it as above).
std::filesystem::path resolveAssetsDir(std::string_view configured);

}  // namespace engine
