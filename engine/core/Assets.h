#pragma once
/// Finds and caches data files under the assets folder.
///
/// Names and resource paths resolve only inside the assets folder: absolute
/// paths, "..", backslashes and empty names are refused. Nesting is bounded
/// (`kMaxObjectDepth`, `kMaxTemplateNesting`), so no file can exhaust the stack.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/LoadContext.h"

namespace engine {

class Engine;
struct ObjectData;
struct SceneData;

class Assets {
  public:
    /// Objects may nest this many levels in one file, and templates may place
    /// templates this deep; deeper data is refused with its file and path.
    static constexpr int kMaxObjectDepth = 64;
    static constexpr size_t kMaxTemplateNesting = 16;

    Assets(Engine& engine, std::string root) : engine_(engine), root_(std::move(root)) {}

    const std::string& root() const { return root_; }
    /// root/relative, or "" with `error` set when `relative` would leave the folder.
    std::string resolve(std::string_view relative, std::string& error) const;

    /// Template at "assets/Resources/<path>.json", loaded and checked once.
    /// Returns nullptr with `error` set ("FILE: PATH: message").
    TemplateRef loadTemplate(std::string_view path, std::string& error);
    /// Scene "assets/scenes/<name>.json", parsed and checked (not created).
    std::optional<SceneData> loadScene(std::string_view name, std::string& error);

    /// Reads a JSON file; "" on success.
    [[nodiscard]] std::string readJson(const std::string& file, Json& out) const;

  private:
    Engine& engine_;
    std::string root_;
    std::map<std::string, TemplateRef, std::less<>> templates_;
    std::set<std::string, std::less<>> loading_;  // cycle guard
};

/// Reads one object node (and its subtree) from JSON; used by Assets.
[[nodiscard]] bool parseObject(const Json& j, ObjectData& out, LoadContext& ctx);

}  // namespace engine
