/*
 * Turns scene and template JSON files into checked `ObjectData` trees without creating any live
 * objects. Loading takes two passes over the same JSON: `parseObject` builds the tree and declares
 * ids, then `checkNode` walks tree and JSON side by side and test-reads the field values. Both
 * passes share one `LoadContext` per file, which carries the current path for messages and the
 * failure state, so the order parse, then check, must be kept. A node that names a template has it
 * loaded in the middle of the first pass, so template loading can nest. Finished templates are
 * cached by path, while scenes are read afresh on each call.
 */
#include "engine/core/Assets.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <type_traits>

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {

// Shared by every `Assets` in the process. It is incremented before use and only once a template
// has passed both passes, so ids start at 1 and a failed load uses none up.
int g_lastTemplateId = 0;

/// Builds a document as nlohmann's own parser does, but keeps its first fault
/// as text instead of throwing it: nothing in the program then needs
/// exceptions caught, which in the browser build would route every call that
/// may unwind through a JavaScript trampoline.
class FaultKeepingParser : public nlohmann::detail::json_sax_dom_parser<Json> {
  public:
    explicit FaultKeepingParser(Json& out) : json_sax_dom_parser(out, /*allow_exceptions_=*/false) {}

    /// Called once, by the parser, at the first fault; ends the parse.
    template <class Fault>
    bool parse_error(std::size_t byte, const std::string& token, const Fault& fault) {
        // The base class must still see the fault: it marks the parse as failed there, and with
        // exceptions switched off it does so without throwing.
        json_sax_dom_parser::parse_error(byte, token, fault);
        // The parser calls this with different exception types, and only `parse_error` has a
        // `byte` member, so the choice has to be made at compile time for the other types to
        // build.
        if constexpr (std::is_same_v<Fault, Json::parse_error>) {
            fault_ = "malformed JSON at byte " + std::to_string(fault.byte);
        } else {
            // Not a syntax fault but still unreadable, e.g. a number too large for a double.
            fault_ = "malformed JSON (" + std::string(fault.what()) + ")";
        }
        return false;
    }
    const std::string& fault() const { return fault_; }

  private:
    std::string fault_;
};

// Checks the text of the path only, one part between slashes at a time. "ui/menu" passes, while
// "ui//menu", "./menu" and "ui/../menu" each contain a refused part.
bool isSafeRelative(std::string_view p) {
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string_view::npos) return false;
    if (p.find('\0') != std::string_view::npos || p.find(':') != std::string_view::npos) return false;
    size_t start = 0;
    // The `<=` catches a trailing slash: for "a/" the second round starts at 2, which equals the
    // size, and finds an empty part. For "a/b" the next start is 4, past the size of 3, so the
    // loop ends.
    while (start <= p.size()) {
        const size_t end = std::min(p.find('/', start), p.size());
        const std::string_view part = p.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// Stops at the first key outside `allowed`. The guard adds that key to the path while `fail` runs,
// so the message points at the key itself.
[[nodiscard]] bool checkKeys(const Json& j, std::initializer_list<const char*> allowed, LoadContext& ctx) {
    for (const auto& [key, value] : j.items()) {
        bool ok = false;
        for (const char* a : allowed) ok = ok || key == a;
        if (!ok) {
            PathGuard g(ctx, key);
            return ctx.fail("unknown key");
        }
    }
    return true;
}

/// First pass: the shape of one node and its subtree; ids are declared.
[[nodiscard]] bool parseComponent(const Json& j, ComponentData& out, LoadContext& ctx) {
    if (!j.is_object()) return ctx.fail("a component must be an object with a \"type\"");
    const auto type = j.find("type");
    if (type == j.end() || !type->is_string()) return ctx.fail("missing \"type\"");
    out.type = TypeRegistry::instance().find(type->get<std::string>());
    if (!out.type) {
        PathGuard g(ctx, "type");
        return ctx.fail("unknown component type \"" + type->get<std::string>() + "\"");
    }
    out.path = ctx.path();
    out.fields = Json::object();
    for (const auto& [key, value] : j.items()) {
        if (key == "type") continue;
        if (key == "enabled") {
            PathGuard g(ctx, key);
            if (!value.is_boolean()) return ctx.fail("expected true or false");
            out.enabled = value.get<bool>();
            continue;
        }
        // A field that exists but has no reader is refused just like an unknown one. `checkFields`
        // relies on this, since it calls `field(name)->read` without testing either for null.
        const FieldInfo* f = out.type->field(key);
        if (!f || !f->read) {
            PathGuard g(ctx, key);
            return ctx.fail(out.type->name + " has no field \"" + key + "\"");
        }
        out.fields[key] = value;
    }
    return true;
}

[[nodiscard]] bool parseOverrides(const Json& j, ObjectData& out, LoadContext& ctx) {
    PathGuard g(ctx, "overrides");
    if (!j.is_object()) return ctx.fail("expected {\"[child/path/]Type\": {field: value}}");
    for (const auto& [key, fields] : j.items()) {
        PathGuard k(ctx, key);
        OverrideData o;
        // Splits at the last slash: "Body/Arm/Light" gives child path "Body/Arm" and type "Light",
        // while plain "Light" gives an empty child path, meaning the template's root.
        const size_t slash = key.rfind('/');
        o.childPath = slash == std::string::npos ? "" : key.substr(0, slash);
        const std::string typeName = slash == std::string::npos ? key : key.substr(slash + 1);
        o.type = TypeRegistry::instance().find(typeName);
        if (!o.type) return ctx.fail("unknown component type \"" + typeName + "\"");
        if (!fields.is_object()) return ctx.fail("expected an object of field values");
        for (const auto& [name, value] : fields.items()) {
            const FieldInfo* f = o.type->field(name);
            if (!f || !f->read) {
                PathGuard n(ctx, name);
                return ctx.fail(o.type->name + " has no field \"" + name + "\"");
            }
        }
        o.fields = fields;
        o.path = ctx.path();
        out.overrides.push_back(std::move(o));
    }
    return true;
}

/// Every override must land on a component the placed template has: its root
/// (with the components this node adds) or one of the template's own children.
bool checkOverrideTargets(const ObjectData& node, LoadContext& ctx) {
    for (const OverrideData& o : node.overrides) {
        // Using `instanceOf` without a null test holds because `parseNode` refuses overrides on a
        // node that has no template, so this loop body is not reached without one.
        const ObjectData& root = node.instanceOf->root();
        const ObjectData* target = o.childPath.empty() ? &root : root.findChild(o.childPath);
        // Components added by the placing node count only when the target is the template's root;
        // a child must already have the component inside the template.
        const bool found =
            target && (target->hasComponent(*o.type) || (target == &root && node.hasComponent(*o.type)));
        if (found) continue;
        PathGuard g(ctx, "overrides");
        PathGuard k(ctx, o.childPath.empty() ? o.type->name : o.childPath + "/" + o.type->name);
        return ctx.fail(target ? "the placed template has no " + o.type->name + " at \"" + o.childPath + "\""
                               : "the placed template has no child \"" + o.childPath + "\"");
    }
    return true;
}

/// Second pass: every field value is read into a throw-away component, which
/// checks types and references without creating anything.
[[nodiscard]] bool checkFields(const TypeInfo& type, const Json& fields, LoadContext& ctx) {
    // One scratch component takes all the values of this call and is destroyed on return, so
    // nothing read here reaches the stored data.
    std::unique_ptr<Component> scratch = type.create();
    for (const auto& [name, value] : fields.items()) {
        PathGuard g(ctx, name);
        if (!type.field(name)->read(*scratch, value, ctx)) return false;
    }
    return true;
}

// Needs a `node` that was parsed successfully from this same `j`, because it indexes the JSON by
// the tree's sizes without checking shapes again. Its recursion is bounded by the depth limit
// already enforced in `parseNode`.
bool checkNode(const ObjectData& node, const Json& j, LoadContext& ctx) {
    if (auto comps = j.find("components"); comps != j.end()) {
        PathGuard g(ctx, "components");
        for (size_t i = 0; i < node.components.size(); ++i) {
            PathGuard gi(ctx, std::to_string(i));
            if (!checkFields(*node.components[i].type, node.components[i].fields, ctx)) return false;
        }
    }
    if (!node.overrides.empty()) {
        PathGuard g(ctx, "overrides");
        // `[]` on a const JSON object requires the key to exist; it does here, since a non-empty
        // `overrides` list can only have come from it.
        const Json& ov = j["overrides"];
        // Pairs each JSON entry with its parsed override by position. `parseOverrides` appended
        // them in this same iteration order, so skipping or sorting entries there would check
        // values against the wrong type.
        size_t i = 0;
        for (const auto& [key, fields] : ov.items()) {
            PathGuard k(ctx, key);
            if (!checkFields(*node.overrides[i++].type, fields, ctx)) return false;
        }
    }
    if (auto children = j.find("children"); children != j.end()) {
        PathGuard g(ctx, "children");
        for (size_t i = 0; i < node.children.size(); ++i) {
            PathGuard gi(ctx, std::to_string(i));
            if (!checkNode(node.children[i], (*children)[i], ctx)) return false;
        }
    }
    return true;
}

// An absent key counts as success and leaves `out` as it was, so an empty optional later means
// "not given" rather than a default value. `out` is set only after a clean read.
template <class T>
bool readOptional(const Json& j, const char* key, std::optional<T>& out, LoadContext& ctx) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    PathGuard g(ctx, key);
    T v{};
    if (!FieldCodec<T>::read(*it, v, ctx)) return false;
    out = v;
    return true;
}

}  // namespace

namespace {

bool parseNode(const Json& j, ObjectData& out, LoadContext& ctx, int depth);

}  // namespace

// Counting starts at 0 for each scene object or template root. On failure `out` may be half filled
// and has to be thrown away.
bool parseObject(const Json& j, ObjectData& out, LoadContext& ctx) { return parseNode(j, out, ctx, 0); }

namespace {

/// `depth` counts the objects above this one in its file.
bool parseNode(const Json& j, ObjectData& out, LoadContext& ctx, int depth) {
    if (!j.is_object()) return ctx.fail("an object node must be a JSON object");
    if (!checkKeys(j,
                   {"name", "id", "tag", "layer", "active", "position", "rotation", "scale", "components",
                    "children", "template", "overrides"},
                   ctx)) {
        return false;
    }
    if (auto id = j.find("id"); id != j.end()) {
        PathGuard g(ctx, "id");
        if (!id->is_string() || id->get<std::string>().empty())
            return ctx.fail("expected a non-empty string");
        out.id = id->get<std::string>();
        // Ids are unique per `LoadContext`. Each template file gets its own, so two files may use
        // the same id.
        if (ctx.hasId(out.id)) return ctx.fail("id \"" + out.id + "\" is used twice in this file");
        ctx.declareId(out.id, out);
    }
    if (!readOptional(j, "name", out.name, ctx) || !readOptional(j, "tag", out.tag, ctx) ||
        !readOptional(j, "active", out.active, ctx) || !readOptional(j, "position", out.position, ctx) ||
        !readOptional(j, "rotation", out.rotation, ctx) || !readOptional(j, "scale", out.scale, ctx)) {
        return false;
    }
    if (out.tag && !ctx.engine().world().layers().hasTag(*out.tag)) {
        PathGuard g(ctx, "tag");
        return ctx.fail("unknown tag \"" + *out.tag + "\"");
    }
    if (auto layer = j.find("layer"); layer != j.end()) {
        PathGuard g(ctx, "layer");
        // A layer that is not a string becomes -1 and shares the unknown-name error: a layer of 3
        // reports "unknown layer 3".
        const int index =
            layer->is_string() ? ctx.engine().world().layers().layerIndex(layer->get<std::string>()) : -1;
        if (index < 0) return ctx.fail("unknown layer " + layer->dump());
        out.layer = index;
    }
    if (auto t = j.find("template"); t != j.end()) {
        PathGuard g(ctx, "template");
        if (!t->is_string()) return ctx.fail("expected a template resource path");
        out.instanceOf = ctx.loadTemplate(t->get<std::string>());
        if (!out.instanceOf) return false;
    }
    // Must come after the template is loaded, because `instanceOf` decides whether overrides are
    // allowed at all.
    if (auto ov = j.find("overrides"); ov != j.end()) {
        if (!out.instanceOf) {
            PathGuard g(ctx, "overrides");
            return ctx.fail("overrides need a \"template\"");
        }
        if (!parseOverrides(*ov, out, ctx)) return false;
    }
    if (auto comps = j.find("components"); comps != j.end()) {
        PathGuard g(ctx, "components");
        if (!comps->is_array()) return ctx.fail("expected an array");
        out.components.resize(comps->size());
        for (size_t i = 0; i < comps->size(); ++i) {
            PathGuard gi(ctx, std::to_string(i));
            if (!parseComponent((*comps)[i], out.components[i], ctx)) return false;
        }
    }
    // Runs only once this node's components are parsed, since an override may target one of them.
    if (!checkOverrideTargets(out, ctx)) return false;
    if (auto children = j.find("children"); children != j.end()) {
        PathGuard g(ctx, "children");
        if (!children->is_array()) return ctx.fail("expected an array");
        // Real trees are a handful of levels deep; a limit keeps a malformed one from exhausting the stack.
        if (!children->empty() && depth + 1 >= Assets::kMaxObjectDepth) {
            // The root has depth 0, so an object at depth 63 is the 64th level; any child there
            // makes 63 + 1 reach the limit. An empty array at that level is still accepted.
            return ctx.fail("objects nest deeper than " + std::to_string(Assets::kMaxObjectDepth) +
                            " levels");
        }
        // Sized once before the loop so no child moves while its siblings are parsed; `declareId`
        // is handed references to these elements.
        out.children.resize(children->size());
        for (size_t i = 0; i < children->size(); ++i) {
            PathGuard gi(ctx, std::to_string(i));
            if (!parseNode((*children)[i], out.children[i], ctx, depth + 1)) return false;
        }
    }
    return true;
}

}  // namespace

// A successful result contains at least the "/" and so is never empty, which lets callers treat an
// empty string as refusal. The file need not exist.
std::string Assets::resolve(std::string_view relative, std::string& error) const {
    if (!isSafeRelative(relative)) {
        error = "refused path \"" + std::string(relative) + "\": names must stay inside the assets folder";
        return {};
    }
    return root_ + "/" + std::string(relative);
}

std::string Assets::readJson(const std::string& file, Json& out) const {
    std::ifstream in(file);
    if (!in) return file + ": cannot open";
    std::stringstream buf;
    buf << in.rdbuf();
    // Parsing goes into a local value, so `out` keeps its old content when the file is malformed.
    Json parsed;
    FaultKeepingParser parser(parsed);
    if (!Json::sax_parse(buf.str(), &parser)) return file + ": " + parser.fault();
    out = std::move(parsed);
    return {};
}

TemplateRef Assets::loadTemplate(std::string_view path, std::string& error) {
    // A cache hit returns before `error` is touched, so callers must judge by the returned
    // pointer, not by the text. Failures are not cached; a later call reads the file again.
    if (auto it = templates_.find(path); it != templates_.end()) return it->second;
    // Tags and layers in the file are looked up in these tables, so a fault in them is reported
    // first instead of as unknown names.
    if (error = engine_.world().layers().loadError(); !error.empty()) return nullptr;
    // Used only as a check on the name; the path it builds is dropped, because the real one adds
    // the "Resources" folder and the extension.
    if (resolve(path, error).empty()) return nullptr;
    const std::string file = root_ + "/Resources/" + std::string(path) + ".json";
    // `loading_` holds the templates still being parsed. If A places B and B places A, the second
    // request for A finds it here, as it is not in the cache yet.
    if (loading_.count(path)) {
        error = file + ": template includes itself";
        return nullptr;
    }
    // Tested before this path is added: with 16 templates already in progress, the 17th is
    // refused.
    if (loading_.size() >= kMaxTemplateNesting) {
        error =
            file + ": templates place templates more than " + std::to_string(kMaxTemplateNesting) + " deep";
        return nullptr;
    }
    Json j;
    if (error = readJson(file, j); !error.empty()) return nullptr;
    loading_.emplace(path);
    LoadContext ctx(engine_, file, false);
    ObjectData root;
    const bool ok = parseObject(j, root, ctx) && checkNode(root, j, ctx);
    // Erased before the result is examined, so a failed template does not stay marked and get
    // reported as including itself next time. No return may be added between the `emplace` and
    // this line.
    loading_.erase(loading_.find(path));
    if (!ok) {
        error = ctx.error();
        return nullptr;
    }
    auto tmpl =
        std::make_shared<const Template>(++g_lastTemplateId, std::string(path), file, std::move(root));
    templates_.emplace(std::string(path), tmpl);
    return tmpl;
}

std::optional<SceneData> Assets::loadScene(std::string_view name, std::string& error) {
    if (resolve(name, error).empty()) return std::nullopt;
    if (error = engine_.world().layers().loadError(); !error.empty()) return std::nullopt;
    const std::string file = root_ + "/scenes/" + std::string(name) + ".json";
    Json j;
    if (error = readJson(file, j); !error.empty()) return std::nullopt;
    LoadContext ctx(engine_, file, false);
    SceneData scene{std::string(name), file, {}};
    if (!j.is_object()) {
        ctx.fail("a scene must be an object with \"objects\"");
    } else if (checkKeys(j, {"objects"}, ctx)) {
        const auto objects = j.find("objects");
        // Opened before the lookup so that a missing list is also reported under "objects".
        PathGuard g(ctx, "objects");
        if (objects == j.end() || !objects->is_array()) {
            ctx.fail("expected an array of objects");
        } else {
            scene.objects.resize(objects->size());
            for (size_t i = 0; i < objects->size() && !ctx.failed(); ++i) {
                PathGuard gi(ctx, std::to_string(i));
                if (!parseObject((*objects)[i], scene.objects[i], ctx)) break;
            }
            // A separate loop, so that the ids of all the scene's objects are declared before any
            // field is read; object 0 may then refer to one in object 5.
            for (size_t i = 0; i < objects->size() && !ctx.failed(); ++i) {
                PathGuard gi(ctx, std::to_string(i));
                // The result can be dropped because a failure is kept in `ctx`, which ends the
                // loop and is turned into `error` below.
                checkNode(scene.objects[i], (*objects)[i], ctx);
            }
        }
    }
    if (ctx.failed()) {
        error = ctx.error();
        return std::nullopt;
    }
    return scene;
}

}  // namespace engine
