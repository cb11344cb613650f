/*
 * Turns a JSON list of pointer events into a queue ordered by frame and hands the events to the
 * input system as their frames come up. The file route reads the whole text and then goes through
 * the same parsing as text in memory. Parsing builds a separate list and swaps it in at the very
 * end, so text that fails a check leaves the earlier events and the place reached in them
 * untouched. Feeding moves a cursor forward through the queue, and a successful parse sets it back
 * to the start.
 */
#include "app/Replay.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

namespace app {

std::string Replay::load(const std::string& file) {
    std::ifstream in(file);
    if (!in) return file + ": cannot open";
    std::stringstream buf;
    buf << in.rdbuf();
    return parse(buf.str(), file);
}

std::string Replay::parse(const std::string& text, const std::string& name) {
    using nlohmann::json;
    // With no callback and exceptions turned off, bad syntax comes back as a discarded value,
    // which the next check turns into a message.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) return name + ": malformed JSON";
    if (!j.is_object() || !j.contains("events") || !j["events"].is_array()) {
        return name + ": /events: expected an array of events";
    }
    std::vector<Event> events;
    const json& list = j["events"];
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = name + ": /events/" + std::to_string(i);
        const json& e = list[i];
        if (!e.is_object()) return at + ": expected an object";
        // The order matters: the value is read as a number only after it is known to exist and to
        // be an integer. A frame written as 20.0 is refused, since it parses as floating point.
        if (!e.contains("frame") || !e["frame"].is_number_integer() || e["frame"].get<long>() < 0) {
            return at + "/frame: expected a whole number >= 0";
        }
        if (!e.contains("type") || !e["type"].is_string())
            return at + "/type: expected \"down\", \"move\", \"up\" or \"cancel\"";
        const std::string type = e["type"].get<std::string>();
        engine::Input::EventType t;
        if (type == "down")
            t = engine::Input::EventType::Down;
        else if (type == "move")
            t = engine::Input::EventType::Move;
        else if (type == "up")
            t = engine::Input::EventType::Up;
        else if (type == "cancel")
            t = engine::Input::EventType::Cancel;
        else
            return at + "/type: expected \"down\", \"move\", \"up\" or \"cancel\"";
        for (const char* axis : {"x", "y"}) {
            // A coordinate no float holds would turn into infinity on the way in.
            if (!e.contains(axis) || !e[axis].is_number() ||
                !(std::fabs(e[axis].get<double>()) <= std::numeric_limits<float>::max())) {
                return at + "/" + axis + ": expected a number of pixels";
            }
        }
        events.push_back({e["frame"].get<long>(), t, {e["x"].get<float>(), e["y"].get<float>()}});
    }
    // Stable, so events that share a frame keep their order in the text: a down and an up both at
    // frame 20 still arrive as down, then up.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    events_ = std::move(events);
    next_ = 0;
    return {};
}

// Catches up when frame numbers jump: with events at 3 and 5, a first call for frame 6 pushes both
// in order. Calling again with the same frame pushes nothing more.
void Replay::feed(long frame, engine::Input& input) {
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        input.push(events_[next_].type, events_[next_].position);
        ++next_;
    }
}

}  // namespace app
