#pragma once
// A throw-away assets folder with the real layer table (and any other files of
// the real assets folder asked for), for data-loading tests.

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "tests/support/TempDir.h"

namespace testsupport {

class TempAssets {
  public:
    /// Copies each of `copied` that the real assets folder has.
    explicit TempAssets(std::initializer_list<const char*> copied = {"layers.json"}) : dir_("quiver-assets") {
        std::filesystem::create_directories(dir_.path() / "scenes");
        std::filesystem::create_directories(dir_.path() / "Resources");
        for (const char* f : copied) {
            const std::filesystem::path src = std::filesystem::path(QUIVER_ASSETS_DIR) / f;
            if (std::filesystem::exists(src)) std::filesystem::copy_file(src, dir_.path() / f);
        }
    }
    std::string root() const { return dir_.path().string(); }
    void write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((dir_.path() / relative).parent_path());
        std::ofstream(dir_.path() / relative) << text;
    }

  private:
    TempDir dir_;
};

}  // namespace testsupport
