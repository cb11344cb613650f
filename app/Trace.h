#pragma once
/// Per-frame trace of registered fields, one JSON line per frame:
///     {"frame": N, "time": T, "scene": "NAME", "objects": [
///         {"type": "GameManager", "name": "...", "id": N, "active": true, "IsReady": true, ...}, ...]}
/// Every live object carrying a named type (or a type derived from it) is listed
/// once per named type, in creation order.

#include <cstdio>
#include <string>
#include <vector>

namespace engine {
class Engine;
class TypeInfo;
struct FieldInfo;
}  // namespace engine

namespace app {

class Trace {
  public:
    ~Trace();
    /// Checks "Type.field" names against the registry and opens the file; "" on success.
    std::string open(const std::string& file, const std::vector<std::string>& fields);
    /// Writes the line for the frame that just ran.
    void write(long frame, engine::Engine& engine);

  private:
    struct Wanted {
        const engine::TypeInfo* type;
        std::vector<const engine::FieldInfo*> fields;  // looked up on each object's own type
        std::vector<std::string> names;
    };
    std::vector<Wanted> wanted_;
    std::FILE* out_ = nullptr;
};

}  // namespace app
