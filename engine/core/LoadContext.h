#pragma once
/// What a field reader needs while a scene or template file is read: where it
/// is (file and JSON path, for error messages), whether values are only being
/// checked or really applied, and how to resolve references and templates.

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Engine;
class GameObject;
class Template;
struct ObjectData;
using Json = nlohmann::json;
using TemplateRef = std::shared_ptr<const Template>;

class LoadContext {
  public:
    /// Resolves "@id" or "@id/child/path" to an object of the file being built.
    using Resolver = std::function<GameObject*(std::string_view ref)>;

    LoadContext(Engine& engine, std::string file, bool applying, Resolver resolver = {});

    Engine& engine() const { return engine_; }
    const std::string& file() const { return file_; }
    /// JSON path of the value being read, like /objects/2/components/0/speed.
    std::string path() const;
    void push(std::string segment) { path_.push_back(std::move(segment)); }
    void pop() { path_.pop_back(); }

    /// False while a file is only checked (references are not resolved then).
    bool applying() const { return applying_; }
    /// Records "FILE: PATH: message" (the first error wins) and returns false.
    bool fail(const std::string& message);
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    /// Ids declared in the file with the node each names; references are
    /// checked against them (and their child paths) while checking. The node
    /// must outlive the context.
    void declareId(const std::string& id, const ObjectData& node) { ids_.emplace_back(id, &node); }
    bool hasId(std::string_view id) const { return declaredNode(id) != nullptr; }
    /// Resolves an object reference; on a bad reference records an error.
    /// While checking, returns nullptr for a good one too.
    GameObject* resolveObject(std::string_view ref, bool& ok);
    /// Loads (and caches) a template by resource path; records an error on failure.
    TemplateRef loadTemplate(std::string_view path);

  private:
    Engine& engine_;
    std::string file_;
    bool applying_;
    Resolver resolver_;
    std::vector<std::string> path_;
    const ObjectData* declaredNode(std::string_view id) const;

    std::vector<std::pair<std::string, const ObjectData*>> ids_;
    std::string error_;
};

/// Pushes a path segment for the lifetime of the guard.
class PathGuard {
  public:
    PathGuard(LoadContext& ctx, std::string segment) : ctx_(ctx) { ctx_.push(std::move(segment)); }
    ~PathGuard() { ctx_.pop(); }
    PathGuard(const PathGuard&) = delete;
    PathGuard& operator=(const PathGuard&) = delete;

  private:
    LoadContext& ctx_;
};

}  // namespace engine
