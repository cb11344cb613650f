#include "engine/platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cerrno>
#include <cstring>
#include <map>
#include <thread>

namespace engine {

namespace {

/// A folder this process holds locked: the open folder (none in the browser) and how many holders share it.
struct HeldFolder {
    int fd = -1;
    int holders = 0;
    pid_t owner = 0;
};

std::map<std::string, HeldFolder>& heldFolders() {
    static std::map<std::string, HeldFolder> held;
    return held;
}

std::string keyOf(const std::filesystem::path& folder) {
    std::error_code ec;
    const std::filesystem::path canonical = std::filesystem::canonical(folder, ec);
    return (ec ? std::filesystem::absolute(folder, ec) : canonical).string();
}

#ifdef __EMSCRIPTEN__
// What the page holds of the browser's lock on `folder` (web/shell.html asks for
// it before the program starts, waiting as long as a second desktop copy does):
// 1 held for the page's life, 0 held by another tab of the page, 2 no lock to be
// had (the browser offers none; the page said so in its console).
// The body is JavaScript, which the formatter would take for C++.
// clang-format off
EM_JS(int, pageFolderLock, (const char* folder), {
    const state = (Module.folderLocks || {})[UTF8ToString(folder)];
    return state === 'held' ? 1 : state === 'busy' ? 0 : 2;
});
// clang-format on

/// Takes the system's lock on `folder` (`key`, its absolute name). Returns whether
/// it is this run's; `fd` is the descriptor that holds it (-1 when none does).
/// The browser's file system has no lock between tabs (its flock always
/// succeeds): the page's lock stands for it, and the page has already waited.
bool lockSystemFolder(const std::filesystem::path& folder, const std::string& key, std::chrono::milliseconds,
                      int& fd, std::string& error) {
    fd = -1;
    if (pageFolderLock(key.c_str()) != 0) return true;
    error = "another running copy of the game is using " + folder.string();
    return false;
}
#else
/// Takes the system's lock on `folder`, trying for up to `wait`. Returns whether
/// it is this run's; `fd` is the descriptor that holds it (-1 when none does).
bool lockSystemFolder(const std::filesystem::path& folder, const std::string&, std::chrono::milliseconds wait,
                      int& fd, std::string& error) {
    fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the folder " + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int fault = errno;
        if (fault == EINTR) continue;
        if (fault != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            error = fault == EWOULDBLOCK ? "another running copy of the game is using " + folder.string()
                                         : "cannot lock " + folder.string() + ": " + std::strerror(fault);
            ::close(fd);
            fd = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}
#endif

void closeHeld(const HeldFolder& folder) {
    if (folder.fd >= 0) ::close(folder.fd);
}

}  // namespace

std::unique_ptr<FolderLock> FolderLock::acquire(const std::filesystem::path& folder,
                                                std::chrono::milliseconds wait, std::string& error) {
    std::string key = keyOf(folder);
    auto& held = heldFolders();
    if (const auto it = held.find(key); it != held.end()) {
        if (it->second.owner == ::getpid()) {
            ++it->second.holders;
            return std::unique_ptr<FolderLock>(new FolderLock(std::move(key)));
        }
        // Inherited through fork: the lock belongs to the parent.
        closeHeld(it->second);
        held.erase(it);
    }
    int fd = -1;
    if (!lockSystemFolder(folder, key, wait, fd, error)) return nullptr;
    held[key] = {fd, 1, ::getpid()};
    return std::unique_ptr<FolderLock>(new FolderLock(std::move(key)));
}

FolderLock::~FolderLock() {
    auto& held = heldFolders();
    const auto it = held.find(key_);
    if (it == held.end() || --it->second.holders > 0) return;
    closeHeld(it->second);
    held.erase(it);
}

}  // namespace engine
