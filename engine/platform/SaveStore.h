#pragma once
/// A key-value store of typed values kept in one human-readable JSON file.
///
/// Values are int, float, bool, string (UTF-8) or date-time, each under a string
/// key. The file is read once when the store is opened; every `set` and `remove`
/// rewrites the whole file at once, durably and atomically (a temporary file in
/// the same folder is written and synced, then renamed over the old one and the
/// folder synced), so a crash at any moment leaves either the old or the new
/// file, never a mix.
///
/// File format, keys sorted:
///     { "coins": {"int": 100}, "name": {"string": "x"}, "on": {"bool": true},
///       "speed": {"float": 1.5}, "time": {"datetime": "2024-05-01T09:30:00.250"} }
/// Floats that JSON cannot hold are written as the strings "nan", "inf", "-inf".
///
/// Every write goes through a temporary file of its own (created new, never
/// following whatever sits at its name), so neither two writers nor a planted
/// link or folder can mix into the save, and a reader never sees a partial file.
///
/// One running copy of the game owns the data folder (an advisory lock, see
/// FolderLock, taken when the store opens or at its first write). A second copy
/// waits up to two seconds for it, then reads the save but never writes it; one
/// warning line says so, and every write returns false. In the browser the
/// same holds for tabs of the page, which share one save folder.
///
/// A file that cannot be parsed, is not an object, or is a folder is damaged:
/// it is reported with one warning line naming the file and the fault, moved
/// aside to NAME.bad (NAME.1.bad, NAME.2.bad, ... when earlier ones exist; none
/// is ever replaced) and the store starts empty. When the folder cannot be
/// synced after such a move (so a crash could still undo it), the same warning
/// says so. A file with some entries that cannot be read keeps every other
/// value: each bad entry gets one warning naming its key (and reads as
/// missing), a copy of the file as it was is kept as NAME.bad (or the next free
/// name, its warning saying so too if the folder cannot be synced) and the file
/// is rewritten without them.
/// If the copy cannot be kept or the file moved aside, an error line says so and
/// the store refuses to write, so the damaged file is never replaced.
///
/// A save file that is a link stays one: writes replace the file it points to
/// (the player chose where the save lives).
///
/// Main thread only; every operation completes before it returns.

#include <compare>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace engine {

class FolderLock;
class Log;

/// A local calendar date and time, to the millisecond. The default value is the
/// zero date, 0001-01-01T00:00:00.000.
struct DateTime {
    int year = 1;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..60 (a leap second)
    int millisecond = 0;

    /// The current local date and time.
    static DateTime now();
    /// "YYYY-MM-DDTHH:MM:SS.mmm".
    std::string toString() const;
    /// Parses `toString`'s form; empty for anything else or an impossible date.
    [[nodiscard]] static std::optional<DateTime> parse(std::string_view text);

    auto operator<=>(const DateTime&) const = default;
};

/// One stored value. Pass floats as float (1.5f) and strings as std::string or a literal.
using SaveValue = std::variant<int, float, bool, std::string, DateTime>;

class SaveStore {
  public:
    /// The extension of the store's files.
    static constexpr std::string_view kExtension = ".json";

    /// What opening found.
    enum class FileState { Missing, Loaded, Damaged };

    /// Opens `fileName` (e.g. "dataz.json") in `folder` and reads it at once.
    /// `log` must outlive the store.
    SaveStore(std::filesystem::path folder, std::string_view fileName, Log& log);
    ~SaveStore();
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    /// The store's file: the folder joined with the file name.
    const std::filesystem::path& path() const { return path_; }
    FileState openedState() const { return openedState_; }
    /// Whether the file is on disk now.
    bool fileExists() const;

    bool has(std::string_view key) const;
    /// The value under `key` if it holds a T. A value of another type is
    /// reported with a warning naming the file and key and reads as empty.
    template <class T>
    std::optional<T> find(std::string_view key) const;
    /// The value under `key`, or `fallback` when it is missing or of another type.
    template <class T>
    T get(std::string_view key, T fallback) const {
        return find<T>(key).value_or(std::move(fallback));
    }

    /// Stores `value` under `key` and rewrites the file. Returns false (after an
    /// error line) when the file could not be written; the value is kept in
    /// memory either way.
    [[nodiscard]] bool set(std::string_view key, SaveValue value);
    /// Stores every pair, in order, and rewrites the file once, so a crash
    /// leaves all of them or none. Returns false like `set`.
    [[nodiscard]] bool setAll(std::initializer_list<std::pair<std::string_view, SaveValue>> values);
    /// The same for a list whose length is known only at run time.
    [[nodiscard]] bool setAll(std::span<const std::pair<std::string_view, SaveValue>> values);
    /// Removes `key` and rewrites the file; false when the file could not be written.
    [[nodiscard]] bool remove(std::string_view key);
    /// Deletes the file (through a link, the file it points to) and forgets
    /// every value. False (after an error line) when the file exists and could
    /// not be deleted, or this run does not own the folder.
    [[nodiscard]] bool deleteFile();

    /// The file's type tag for T: "int", "float", "bool", "string" or "datetime".
    template <class T>
    static constexpr std::string_view typeName();

  private:
    void load();
    /// Owns the data folder from now on; false (after one warning) when another run does.
    [[nodiscard]] bool lockFolder();
    void setAside(std::string_view fault);
    void keepCopyAndRewrite(const std::string& text);
    [[nodiscard]] bool write();
    void store(std::string_view key, SaveValue value);
    const SaveValue* lookup(std::string_view key) const;
    void reportWrongType(std::string_view key, const SaveValue& stored, std::string_view wanted) const;

    std::filesystem::path path_;
    /// Where writes land: `path_`, or the file a link there points to.
    std::filesystem::path target_;
    Log& log_;
    std::unique_ptr<FolderLock> lock_;
    /// The folder did not exist when the store opened, so the lock waits for the first write.
    bool openedWithoutFolder_ = false;
    std::map<std::string, SaveValue, std::less<>> values_;
    FileState openedState_ = FileState::Missing;
    bool writable_ = true;
};

template <class T>
std::optional<T> SaveStore::find(std::string_view key) const {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, bool> ||
                      std::is_same_v<T, std::string> || std::is_same_v<T, DateTime>,
                  "the store holds int, float, bool, std::string and DateTime");
    const SaveValue* v = lookup(key);
    if (!v) return std::nullopt;
    if (const T* t = std::get_if<T>(v)) return *t;
    reportWrongType(key, *v, typeName<T>());
    return std::nullopt;
}

template <class T>
constexpr std::string_view SaveStore::typeName() {
    if constexpr (std::is_same_v<T, int>)
        return "int";
    else if constexpr (std::is_same_v<T, float>)
        return "float";
    else if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else if constexpr (std::is_same_v<T, std::string>)
        return "string";
    else
        return "datetime";
}

}  // namespace engine
