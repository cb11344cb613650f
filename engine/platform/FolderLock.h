#pragma once
/// An advisory lock on a folder, so that two running copies of the game never
/// write the same save files: the first one to open the folder owns it until it
/// ends, and a second one can only read.
///
/// The lock is `flock` on the folder itself, released by the kernel when the
/// process ends however it ends, so a killed run never leaves the folder
/// locked. Within one process every holder of the same folder shares one lock
/// (a test or a second store in the same run never waits on itself); a process
/// forked from a holder does not inherit it. Main thread only.
///
/// In the browser the data folder is the page's IndexedDB storage, which every
/// tab of the page shares, and the lock is the browser's lock on it (Web Locks):
/// the page asks for it before the program starts, waits for it as long as a
/// second desktop copy would, and holds it for the page's life, so the first
/// tab owns the folder and another tab only reads (web/shell.html). A browser
/// without Web Locks (or a page served neither over https nor from localhost)
/// has no lock to give: every tab then writes, and the page says so once.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class FolderLock {
  public:
    /// Locks `folder`, which must exist, trying for up to `wait`. Returns the
    /// lock, or null with `error` set to why not (another process holds it, or
    /// the folder cannot be opened).
    [[nodiscard]] static std::unique_ptr<FolderLock> acquire(const std::filesystem::path& folder,
                                                             std::chrono::milliseconds wait,
                                                             std::string& error);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
    explicit FolderLock(std::string key) : key_(std::move(key)) {}
    std::string key_;
};

}  // namespace engine
