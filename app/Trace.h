#pragma once
/// Per-frame trace of registered fields, one JSON line per frame:
///     {"frame": N, "time": T, "scene": "NAME", "objects": [
///         {"type": "GameManager", "name": "...", "id": N, "active": true, "IsReady": true, ...}, ...]}
/// Every live object carrying a named type (or a type derived from it) is listed
/// once per named type, in creation order.
///
/// Besides its registered fields, every type offers four values of its object:
/// `position` (world, [x, y, z]), `eulerAngles` (world, degrees, pitch X, yaw Y,
/// roll Z, each in [0, 360)), `localScale` ([x, y, z]) and `layer` (the layer's
/// name). A registered field of the same name takes precedence.
///
/// Call order: `select` (checks the names, before anything is shown), `open`
/// (once the first scene has loaded, so a run that fails to start leaves an
/// earlier trace file alone), `write` after each frame, `close` at the end.
///
/// Each line is written straight into one buffer kept for the whole run; its
/// keys come out sorted, as a JSON object's dump lists them.

#include <cstdio>
#include <string>
#include <vector>

#include "app/JsonLine.h"

namespace engine {
class Component;
class Engine;
class GameObject;
class TypeInfo;
struct FieldInfo;
}  // namespace engine

namespace app {

class Trace {
  public:
    Trace() = default;
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    /// Checks "Type.field" names against the registry; "" on success.
    [[nodiscard]] std::string select(const std::vector<std::string>& fields);
    /// Creates (or truncates) the trace file; "" on success.
    [[nodiscard]] std::string open(const std::string& file);
    /// The line for the frame that just ran, without its newline; valid until the next call.
    const std::string& line(long frame, engine::Engine& engine);
    /// Writes the line for the frame that just ran; "" while every write so far succeeded.
    [[nodiscard]] std::string write(long frame, engine::Engine& engine);
    /// Flushes and closes the file; "" when everything written reached it.
    [[nodiscard]] std::string close();

  private:
    /// A value of the component's object rather than of the component.
    enum class ObjectValue { None, Position, EulerAngles, LocalScale, Layer };
    struct Column {
        std::string name;
        const engine::FieldInfo* field = nullptr;  // set when ObjectValue::None
        ObjectValue objectValue = ObjectValue::None;
    };
    /// One key of a listed object, in the order written. A column named like
    /// one of the four keys every object has takes that key's place.
    struct Member {
        enum class Source { Type, Name, Id, Active, Column };
        std::string key;  // `"name":`
        Source source = Source::Column;
        size_t column = 0;  // with Source::Column
    };
    struct Wanted {
        const engine::TypeInfo* type;
        std::vector<Column> columns;
        std::string typeText;         // the type's name as a JSON string
        std::vector<Member> members;  // sorted by key
    };
    static ObjectValue objectValueNamed(const std::string& name);
    static std::vector<Member> membersOf(const std::vector<Column>& columns);
    void writeObject(const Wanted& wanted, engine::GameObject& object, const engine::Component& component);
    void writeColumn(const Column& column, engine::GameObject& object, const engine::Component& component);

    std::vector<Wanted> wanted_;
    JsonLine line_;
    std::string file_;
    std::FILE* out_ = nullptr;
};

}  // namespace app
