#include "engine/platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <thread>

namespace engine {

namespace {

/// A folder this process holds locked: the open folder and how many holders share it.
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
        ::close(it->second.fd);
        held.erase(it);
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the folder " + folder.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int fault = errno;
        if (fault == EINTR) continue;
        if (fault != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            error = fault == EWOULDBLOCK ? "another running copy of the game is using " + folder.string()
                                         : "cannot lock " + folder.string() + ": " + std::strerror(fault);
            ::close(fd);
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    held[key] = {fd, 1, ::getpid()};
    return std::unique_ptr<FolderLock>(new FolderLock(std::move(key)));
}

FolderLock::~FolderLock() {
    auto& held = heldFolders();
    const auto it = held.find(key_);
    if (it == held.end() || --it->second.holders > 0) return;
    ::close(it->second.fd);
    held.erase(it);
}

}  // namespace engine
