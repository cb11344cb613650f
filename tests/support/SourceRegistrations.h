#pragma once
// The component types the sources under a folder define with
// QUIVER_REGISTER_COMPONENT, so a test can check each is in a registration list.
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"

namespace testsupport {

/// Names in `QUIVER_REGISTER_COMPONENT(Name)` lines of every .cpp under
/// `folder` (relative to the source tree).
inline std::set<std::string> componentsDefinedUnder(const std::string& folder) {
    static const std::regex kLine(R"(^\s*QUIVER_REGISTER_COMPONENT\((\w+)\))");
    std::set<std::string> names;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::filesystem::path(QUIVER_SOURCE_DIR) / folder)) {
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line)) {
            if (std::regex_search(line, m, kLine)) names.insert(m[1]);
        }
    }
    return names;
}

/// Of `names`, the ones the registry does not know.
inline std::vector<std::string> unregistered(const std::set<std::string>& names) {
    std::vector<std::string> missing;
    for (const std::string& n : names) {
        if (!engine::TypeRegistry::instance().find(n)) missing.push_back(n);
    }
    return missing;
}

}  // namespace testsupport
