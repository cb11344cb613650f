#include "engine/platform/SaveStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>  // renameat2
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/platform/FolderLock.h"
#include "engine/platform/PersistentStorage.h"

namespace engine {

using Json = nlohmann::json;

// ---- DateTime ----

DateTime DateTime::now() {
    const auto clock = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(clock);
    const auto sinceEpoch = clock.time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch) -
                    std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
    std::tm local{};
    localtime_r(&seconds, &local);
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            static_cast<int>(ms.count())};
}

std::string DateTime::toString() const {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", year, month, day, hour, minute,
                  second, millisecond);
    return text;
}

namespace {

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

/// Reads exactly `digits` decimal digits at `pos`.
[[nodiscard]] bool readNumber(std::string_view text, size_t pos, size_t digits, int& out) {
    if (pos + digits > text.size()) return false;
    out = 0;
    for (size_t i = pos; i < pos + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

std::optional<DateTime> DateTime::parse(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SS.mmm
    static constexpr std::string_view kShape = "0000-00-00T00:00:00.000";
    if (text.size() != kShape.size()) return std::nullopt;
    for (size_t i = 0; i < kShape.size(); ++i) {
        if (kShape[i] != '0' && text[i] != kShape[i]) return std::nullopt;
    }
    DateTime d;
    if (!readNumber(text, 0, 4, d.year) || !readNumber(text, 5, 2, d.month) ||
        !readNumber(text, 8, 2, d.day) || !readNumber(text, 11, 2, d.hour) ||
        !readNumber(text, 14, 2, d.minute) || !readNumber(text, 17, 2, d.second) ||
        !readNumber(text, 20, 3, d.millisecond)) {
        return std::nullopt;
    }
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > daysInMonth(d.year, d.month) ||
        d.hour > 23 || d.minute > 59 || d.second > 60) {
        return std::nullopt;
    }
    return d;
}

// ---- encoding ----

namespace {

std::string_view storedTypeName(const SaveValue& v);

Json encodeFloat(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    return f;
}

[[nodiscard]] std::optional<float> decodeFloat(const Json& j) {
    if (j.is_number()) {
        // A number no float holds is not a float this store wrote ("inf" is spelled out).
        const double d = j.get<double>();
        if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return std::nullopt;
        return static_cast<float>(d);
    }
    if (j == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (j == "inf") return std::numeric_limits<float>::infinity();
    if (j == "-inf") return -std::numeric_limits<float>::infinity();
    return std::nullopt;
}

[[nodiscard]] std::optional<int> decodeInt(const Json& j) {
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(u);
    }
    if (!j.is_number_integer()) return std::nullopt;
    const auto i = j.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(i);
}

Json encode(const SaveValue& value) {
    Json payload = std::visit(
        [](const auto& v) -> Json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, float>)
                return encodeFloat(v);
            else if constexpr (std::is_same_v<T, DateTime>)
                return v.toString();
            else
                return v;
        },
        value);
    Json entry = Json::object();
    entry[std::string(storedTypeName(value))] = std::move(payload);
    return entry;
}

/// One entry of the file: {"TYPE": value}. Empty when it is anything else.
[[nodiscard]] std::optional<SaveValue> decode(const Json& entry) {
    if (!entry.is_object() || entry.size() != 1) return std::nullopt;
    const auto it = entry.begin();
    const std::string& type = it.key();
    const Json& j = it.value();
    if (type == "int") return decodeInt(j);
    if (type == "float") return decodeFloat(j);
    if (type == "bool" && j.is_boolean()) return j.get<bool>();
    if (type == "string" && j.is_string()) return j.get<std::string>();
    if (type == "datetime" && j.is_string()) return DateTime::parse(j.get<std::string>());
    return std::nullopt;
}

// ---- files ----

constexpr std::string_view kTempSuffix = ".tmp";
/// How long a second running copy of the game waits for the first to let go of the folder.
constexpr std::chrono::milliseconds kLockWait{2000};
/// More links than this in a row is a loop.
constexpr int kMaxLinkHops = 40;

std::string errnoText(int fault = errno) { return std::strerror(fault); }

[[nodiscard]] bool writeAll(int fd, std::string_view text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

/// Makes a rename or removal in `folder` itself durable.
[[nodiscard]] bool syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    const int fault = errno;  // what the caller reports, whatever close does to errno
    ::close(fd);
    errno = fault;
    return ok;
}

/// "" once a move within `folder` is durable; otherwise the words that say it may not survive a crash.
std::string unsyncedNote(const std::filesystem::path& folder) {
    if (syncFolder(folder)) return "";
    return " (its folder could not be synced: " + errnoText() + ", so a crash now may undo that)";
}

/// Writes `text` into a file that `open` has just created, syncs and closes it. "" or what went wrong.
[[nodiscard]] std::string fillNewFile(int fd, const std::filesystem::path& file, std::string_view text) {
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    const int writeFault = errno;
    const bool closed = ::close(fd) == 0;
    if (written && closed) return "";
    const std::string error =
        "cannot write " + file.string() + ": " + errnoText(written ? errno : writeFault);
    ::unlink(file.c_str());
    return error;
}

/// Creates a temporary file beside `target` under a name no other write uses,
/// never opening whatever already sits there (a planted link, a folder, another
/// run's file). Returns its descriptor, or -1 with `error` set.
[[nodiscard]] int createTemp(const std::filesystem::path& target, std::filesystem::path& temp,
                             std::string& error) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = target;
        temp += "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + std::string(kTempSuffix);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    error = "cannot create " + temp.string() + ": " + errnoText();
    return -1;
}

/// Replaces `target` by `text` so that a crash leaves either the old or the new
/// file and a reader never sees a partial one. Returns "" or what went wrong.
[[nodiscard]] std::string replaceFileAtomically(const std::filesystem::path& target,
                                                const std::string& text) {
    std::filesystem::path temp;
    std::string error;
    const int fd = createTemp(target, temp, error);
    if (fd < 0) return error;
    if (error = fillNewFile(fd, temp, text); !error.empty()) return error;
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        error = errnoText();
        ::unlink(temp.c_str());
        return "cannot replace the file: " + error;
    }
    if (!syncFolder(target.parent_path()))
        return "the file was replaced, but its folder could not be synced: " + errnoText();
    return "";
}

/// Removes the temporary files that runs killed in the middle of a save left beside `target`.
void removeStaleTemps(const std::filesystem::path& target) {
    const std::string prefix = target.filename().string() + ".";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > prefix.size() + kTempSuffix.size() && name.starts_with(prefix) &&
            name.ends_with(kTempSuffix) && !entry.is_directory(ec)) {
            std::filesystem::remove(entry.path(), ec);
        }
    }
}

/// Gives `path` the first free name of NAME.bad, NAME.1.bad, NAME.2.bad, ...:
/// `claim(candidate)` must take the name only when nothing is there and fail
/// with EEXIST otherwise, so an earlier copy is never replaced. Returns the
/// name taken, or empty with errno set.
template <class Claim>
[[nodiscard]] std::optional<std::filesystem::path> claimBadPath(const std::filesystem::path& path,
                                                                Claim claim) {
    const std::filesystem::path folder = path.parent_path();
    const std::string stem = path.stem().string();
    for (int n = 0; n < 100000; ++n) {
        const std::filesystem::path candidate =
            folder / (n == 0 ? stem + ".bad" : stem + "." + std::to_string(n) + ".bad");
        if (claim(candidate)) return candidate;
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

/// Renames `from` to `to` unless something is already at `to` (then false, errno EEXIST).
[[nodiscard]] bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // A file system without the no-replace flag: a check right before is the best it allows.
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(to, ec))) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

/// Where writes to `path` must land: `path` itself, or, when it is a link
/// (the player chose where the save lives), the file it finally points to.
std::filesystem::path writeTargetOf(const std::filesystem::path& path) {
    std::filesystem::path target = path;
    std::error_code ec;
    for (int hop = 0; hop < kMaxLinkHops && std::filesystem::is_symlink(target, ec); ++hop) {
        const std::filesystem::path link = std::filesystem::read_symlink(target, ec);
        if (ec) break;
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    return target.lexically_normal();
}

std::string_view storedTypeName(const SaveValue& v) {
    return std::visit([](const auto& x) { return SaveStore::typeName<std::decay_t<decltype(x)>>(); }, v);
}

}  // namespace

// ---- SaveStore ----

SaveStore::SaveStore(std::filesystem::path folder, std::string_view fileName, Log& log)
    : path_(std::move(folder) / fileName), target_(writeTargetOf(path_)), log_(log) {
    load();
}

SaveStore::~SaveStore() = default;

bool SaveStore::fileExists() const {
    std::error_code ec;
    return std::filesystem::is_regular_file(path_, ec);
}

bool SaveStore::lockFolder() {
    if (lock_) return true;
    std::string error;
    lock_ = FolderLock::acquire(path_.parent_path(), kLockWait, error);
    // A folder made after this store opened may already hold another run's
    // save, which this one never read and must not replace.
    std::error_code ec;
    if (lock_ && openedWithoutFolder_ &&
        std::filesystem::exists(std::filesystem::symlink_status(path_, ec))) {
        lock_.reset();
        error = "another running copy of the game saved there since this run started";
    }
    if (!lock_) {
        writable_ = false;
        log_.warning("save file " + path_.string() + ": " + error +
                     "; this run reads the save but never writes it");
        return false;
    }
    removeStaleTemps(target_);
    return true;
}

void SaveStore::load() {
    std::error_code ec;
    // Read only once the folder is ours: a second copy of the game that had to
    // wait then sees what the first one last saved.
    openedWithoutFolder_ = !std::filesystem::is_directory(path_.parent_path(), ec);
    // Another run owning the folder is one warning (from lockFolder); this one still reads.
    if (!openedWithoutFolder_) std::ignore = lockFolder();
    const std::filesystem::file_status link = std::filesystem::symlink_status(path_, ec);
    if (!std::filesystem::exists(link)) {
        openedState_ = FileState::Missing;
        return;
    }
    const std::filesystem::file_status file = std::filesystem::status(path_, ec);
    if (!std::filesystem::exists(file)) {
        // A link to a file not made yet: the first save creates it.
        openedState_ = FileState::Missing;
        return;
    }
    if (std::filesystem::is_directory(file)) return setAside("it is a folder, not a file");
    std::ifstream in(path_, std::ios::binary);
    if (!in) return setAside("it cannot be read: " + errnoText());
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    const Json root = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) return setAside("it is not valid JSON");
    if (!root.is_object()) return setAside("it is not a JSON object");
    int unreadable = 0;
    for (const auto& [key, entry] : root.items()) {
        std::optional<SaveValue> value = decode(entry);
        if (value) {
            values_.emplace(key, std::move(*value));
            continue;
        }
        ++unreadable;
        log_.warning("save file " + path_.string() + ": key '" + key +
                     "' is not a {\"TYPE\": value} pair of a known type; using its default");
    }
    openedState_ = unreadable == 0 ? FileState::Loaded : FileState::Damaged;
    if (unreadable > 0) keepCopyAndRewrite(text);
}

void SaveStore::setAside(std::string_view fault) {
    openedState_ = FileState::Damaged;
    values_.clear();
    const std::string what = "save file " + path_.string() + " is damaged (" + std::string(fault) + ")";
    if (!writable_) {
        log_.warning(what + "; reading it as empty and leaving it to the run that owns the folder");
        return;
    }
    const std::optional<std::filesystem::path> bad =
        claimBadPath(path_, [this](const std::filesystem::path& to) { return renameNoReplace(path_, to); });
    if (!bad) {
        writable_ = false;
        log_.error(what + " and cannot be moved aside (" + errnoText() +
                   "); reading it as empty and leaving it as it is");
        return;
    }
    log_.warning(what + "; kept as " + bad->string() + unsyncedNote(path_.parent_path()) +
                 ", starting empty");
}

void SaveStore::keepCopyAndRewrite(const std::string& text) {
    if (!writable_) return;
    std::string error;
    const std::optional<std::filesystem::path> bad =
        claimBadPath(path_, [&](const std::filesystem::path& to) {
            const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd < 0) return false;
            error = fillNewFile(fd, to, text);
            return true;
        });
    if (!bad || !error.empty()) {
        writable_ = false;
        log_.error("save file " + path_.string() + ": a copy of it as it was cannot be kept (" +
                   (error.empty() ? errnoText() : error) + "); leaving it as it is and not writing it");
        return;
    }
    log_.warning("save file " + path_.string() + ": kept as it was in " + bad->string() +
                 unsyncedNote(path_.parent_path()) + "; the readable values stay");
    // Rewritten at once, so the next run neither warns again nor keeps another copy. A failed
    // rewrite is its own error line, and the values stay in memory for the next save.
    std::ignore = write();
}

bool SaveStore::has(std::string_view key) const { return lookup(key) != nullptr; }

const SaveValue* SaveStore::lookup(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void SaveStore::reportWrongType(std::string_view key, const SaveValue& stored,
                                std::string_view wanted) const {
    log_.warning("save file " + path_.string() + ": key '" + std::string(key) + "' holds a " +
                 std::string(storedTypeName(stored)) + ", not a " + std::string(wanted) +
                 "; using the default");
}

bool SaveStore::set(std::string_view key, SaveValue value) {
    store(key, std::move(value));
    return write();
}

bool SaveStore::setAll(std::initializer_list<std::pair<std::string_view, SaveValue>> values) {
    return setAll(std::span(values.begin(), values.size()));
}

bool SaveStore::setAll(std::span<const std::pair<std::string_view, SaveValue>> values) {
    for (const auto& [key, value] : values) store(key, value);
    return write();
}

void SaveStore::store(std::string_view key, SaveValue value) {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
}

bool SaveStore::remove(std::string_view key) {
    const auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    return write();
}

bool SaveStore::write() {
    if (!writable_) return false;
    std::error_code ec;
    std::filesystem::create_directories(path_.parent_path(), ec);
    if (ec) {
        log_.error("save file " + path_.string() +
                   " was not written: cannot create the folder: " + ec.message());
        return false;
    }
    if (!lockFolder()) return false;
    std::filesystem::create_directories(target_.parent_path(), ec);
    Json root = Json::object();
    for (const auto& [key, value] : values_) root[key] = encode(value);
    // Invalid UTF-8 becomes U+FFFD rather than failing the whole save.
    const std::string text = root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    const std::string error = replaceFileAtomically(target_, text);
    if (error.empty()) {
        persistDataDir();
        return true;
    }
    log_.error("save file " + path_.string() + " was not written: " + error);
    return false;
}

bool SaveStore::deleteFile() {
    values_.clear();
    if (!writable_) {
        log_.error("save file " + path_.string() + " is not deleted: this run does not own the save");
        return false;
    }
    std::error_code ec;
    // Through a link the file it points to goes; the link stays for the next save.
    std::filesystem::remove(target_, ec);
    if (!ec) return true;
    log_.error("save file " + path_.string() + " cannot be deleted: " + ec.message());
    return false;
}

}  // namespace engine
