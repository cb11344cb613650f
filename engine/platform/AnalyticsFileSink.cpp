/*
 * Builds each report as a JSON object and hands it to append, which opens, writes and closes the
 * file every time, so no descriptor is held between reports. Failures end as a warning in the log.
 */
#include "engine/platform/AnalyticsFileSink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/SaveStore.h"

namespace engine {

using Json = nlohmann::json;

AnalyticsFileSink::AnalyticsFileSink(std::filesystem::path file, Log& log)
    : path_(std::move(file)), log_(log) {}

void AnalyticsFileSink::levelStart(std::string_view levelText) {
    Json line = Json::object();
    line["event"] = "levelStart";
    line["level"] = levelText;
    line["time"] = DateTime::now().toString();
    // Compact output escapes line breaks inside strings, keeping a report on one line. Invalid
    // UTF-8 in the level text is replaced, where the default handler would throw.
    append(line.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void AnalyticsFileSink::levelFinish(bool completed, double score, std::string_view levelText) {
    Json line = Json::object();
    line["event"] = "levelFinish";
    line["completed"] = completed;
    line["score"] = score;
    line["level"] = levelText;
    line["time"] = DateTime::now().toString();
    append(line.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void AnalyticsFileSink::append(const std::string& line) {
    std::error_code ec;
    // The error code overload does not throw on failure; a folder that is still absent makes the
    // open below fail, which is reported.
    std::filesystem::create_directories(path_.parent_path(), ec);
    // One write() of the whole line on an O_APPEND file: lines never interleave
    // or land half-way through another.
    const std::string text = line + "\n";
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const bool written =
        fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // Read before close, which may overwrite errno.
    const std::string error = written ? "" : std::strerror(errno);
    if (fd >= 0) ::close(fd);
    if (!written) log_.warning("analytics report not written to " + path_.string() + ": " + error);
}

}  // namespace engine
