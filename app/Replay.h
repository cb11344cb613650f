#pragma once
/// Pointer input from a file, for tests and outside drivers:
///     {"events": [{"frame": 20, "type": "down", "x": 360, "y": 640}, ...]}
/// Types are "down", "move", "up" and "cancel" (the press ends without a
/// release, as when the window loses focus); positions are game pixels, origin lower
/// left. Between a down and its up the pointer stays where the last event put it.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace app {

class Replay {
  public:
    struct Event {
        long frame;
        engine::Input::EventType type;
        engine::Vec2 position;
    };

    /// Reads and checks a replay file; "" on success, else "FILE: PATH: message".
    [[nodiscard]] std::string load(const std::string& file);
    /// Loads from JSON text already in memory (the same checks); `name` is used in messages.
    [[nodiscard]] std::string parse(const std::string& text, const std::string& name);
    /// Pushes this frame's events into `input`.
    void feed(long frame, engine::Input& input);
    bool finished() const { return next_ >= events_.size(); }
    long lastFrame() const { return events_.empty() ? 0 : events_.back().frame; }

  private:
    std::vector<Event> events_;
    size_t next_ = 0;
};

}  // namespace app
