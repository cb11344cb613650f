#pragma once
/// The engine's log. Info lines can be switched off (the game's first scene does
/// so for the rest of the run); warnings and errors are always written, because
/// bad data must never go unreported. A capture hook lets tests read the lines.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    void info(std::string_view line);
    void warning(std::string_view line);
    void error(std::string_view line);

    /// When false, info lines are dropped. Warnings and errors still go out.
    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }
    /// Replaces the output (stderr by default); an empty sink restores stderr.
    void setSink(Sink sink) { sink_ = std::move(sink); }

  private:
    void write(LogLevel level, std::string_view line);
    bool enabled_ = true;
    Sink sink_;
};

}  // namespace engine
