/*
 * Creates a folder of its own under the system's temporary directory, seeds it with a layers file,
 * lets tests add more files and deletes it all on destruction.
 */
#pragma once
// A throw-away assets folder for tests that load data files.

#include <filesystem>
#include <fstream>
#include <string>

namespace rendertest {

class TempAssets {
  public:
    TempAssets() {
        // The process id separates test programs running side by side, and the counter separates
        // several instances within one.
        root_ = std::filesystem::temp_directory_path() /
                ("quiver_render_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++));
        std::filesystem::create_directories(root_);
        write("layers.json", R"({"layers": ["Default"], "tags": ["Untagged", "MainCamera"]})");
    }
    ~TempAssets() { std::filesystem::remove_all(root_); }
    // A copy would share the folder, and the first destructor would delete it under the other.
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    std::string root() const { return root_.string(); }
    void write(const std::string& relative, const std::string& text) const {
        const auto path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the file can be read as
        // soon as write() returns.
        std::ofstream(path) << text;
    }

  private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path root_;
};

}  // namespace rendertest
