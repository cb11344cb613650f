#pragma once
// A throw-away assets folder with the real layer table, for data-loading tests.

#include <filesystem>
#include <fstream>
#include <string>

namespace testsupport {

class TempAssets {
  public:
    TempAssets() {
        root_ = std::filesystem::temp_directory_path() /
                ("quiver-assets-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::create_directories(root_ / "scenes");
        std::filesystem::create_directories(root_ / "Resources");
        std::filesystem::copy_file(std::string(QUIVER_ASSETS_DIR) + "/layers.json", root_ / "layers.json");
    }
    ~TempAssets() { std::filesystem::remove_all(root_); }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;
    std::string root() const { return root_.string(); }
    void write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative) << text;
    }

  private:
    static int& counter() {
        static int c = 0;
        return c;
    }
    std::filesystem::path root_;
};

}  // namespace testsupport
