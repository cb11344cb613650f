#include "engine/platform/SaveStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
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
bool readNumber(std::string_view text, size_t pos, size_t digits, int& out) {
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

std::optional<float> decodeFloat(const Json& j) {
    if (j.is_number()) return j.get<float>();
    if (j == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (j == "inf") return std::numeric_limits<float>::infinity();
    if (j == "-inf") return -std::numeric_limits<float>::infinity();
    return std::nullopt;
}

std::optional<int> decodeInt(const Json& j) {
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
std::optional<SaveValue> decode(const Json& entry) {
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

std::string errnoText() { return std::strerror(errno); }

bool writeAll(int fd, const std::string& text) {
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
bool syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

/// Replaces `path` by `text` so that a crash leaves either the old or the new
/// file. Returns "" or what went wrong.
std::string replaceFileAtomically(const std::filesystem::path& path, const std::string& text) {
    const std::filesystem::path folder = path.parent_path();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return "cannot create the folder: " + ec.message();

    std::filesystem::path temp = path;
    temp += ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot create " + temp.string() + ": " + errnoText();
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    const std::string writeError = written ? "" : errnoText();
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(temp.c_str());
        return "cannot write " + temp.string() + ": " + (written ? errnoText() : writeError);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string error = errnoText();
        ::unlink(temp.c_str());
        return "cannot replace the file: " + error;
    }
    if (!syncFolder(folder))
        return "the file was replaced, but its folder could not be synced: " + errnoText();
    return "";
}

/// NAME.bad, or NAME.1.bad, NAME.2.bad, ... when earlier ones exist.
std::filesystem::path freeBadPath(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path();
    const std::string stem = path.stem().string();
    std::filesystem::path candidate = folder / (stem + ".bad");
    for (int n = 1; std::filesystem::exists(candidate); ++n) {
        candidate = folder / (stem + "." + std::to_string(n) + ".bad");
    }
    return candidate;
}

std::string_view storedTypeName(const SaveValue& v) {
    return std::visit([](const auto& x) { return SaveStore::typeName<std::decay_t<decltype(x)>>(); }, v);
}

}  // namespace

// ---- SaveStore ----

SaveStore::SaveStore(std::filesystem::path folder, std::string_view fileName, Log& log)
    : path_(std::move(folder) / fileName), log_(log) {
    load();
}

bool SaveStore::fileExists() const {
    std::error_code ec;
    return std::filesystem::is_regular_file(path_, ec);
}

void SaveStore::load() {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) {
        openedState_ = FileState::Missing;
        return;
    }
    std::ifstream in(path_, std::ios::binary);
    if (!in) return setAside("it cannot be read: " + errnoText());
    std::stringstream text;
    text << in.rdbuf();
    const Json root = Json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) return setAside("it is not valid JSON");
    if (!root.is_object()) return setAside("it is not a JSON object");
    for (const auto& [key, entry] : root.items()) {
        std::optional<SaveValue> value = decode(entry);
        if (!value) return setAside("key '" + key + "' is not a {\"TYPE\": value} pair of a known type");
        values_.emplace(key, std::move(*value));
    }
    openedState_ = FileState::Loaded;
}

void SaveStore::setAside(std::string_view fault) {
    openedState_ = FileState::Damaged;
    values_.clear();
    const std::filesystem::path bad = freeBadPath(path_);
    std::error_code ec;
    std::filesystem::rename(path_, bad, ec);
    if (ec) {
        writable_ = false;
        log_.error("save file " + path_.string() + " is damaged (" + std::string(fault) +
                   ") and cannot be moved aside (" + ec.message() +
                   "); reading it as empty and leaving it as it is");
        return;
    }
    syncFolder(path_.parent_path());
    log_.warning("save file " + path_.string() + " is damaged (" + std::string(fault) + "); kept as " +
                 bad.string() + ", starting empty");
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
    Json root = Json::object();
    for (const auto& [key, value] : values_) root[key] = encode(value);
    // Invalid UTF-8 becomes U+FFFD rather than failing the whole save.
    const std::string text = root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    const std::string error = replaceFileAtomically(path_, text);
    if (error.empty()) {
        persistDataDir();
        return true;
    }
    log_.error("save file " + path_.string() + " was not written: " + error);
    return false;
}

bool SaveStore::deleteFile() {
    values_.clear();
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    if (!ec) return true;
    log_.error("save file " + path_.string() + " cannot be deleted: " + ec.message());
    return false;
}

}  // namespace engine
