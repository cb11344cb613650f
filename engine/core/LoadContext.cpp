/*
 * Tracks where a load is and resolves the references and templates it meets, recording the first
 * failure with file and path. `resolveObject` works in two modes: while checking, it looks only at
 * declared ids and their child paths; while applying, it asks the resolver for the real object.
 */
#include "engine/core/LoadContext.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Template.h"

namespace engine {

LoadContext::LoadContext(Engine& engine, std::string file, bool applying, Resolver resolver)
    : engine_(engine), file_(std::move(file)), applying_(applying), resolver_(std::move(resolver)) {}

std::string LoadContext::path() const {
    std::string p;
    for (const std::string& s : path_) {
        // Segments "objects" and "2" give "/objects/2"; one that already starts with a slash gets
        // no second.
        if (s.empty() || s.front() != '/') p += '/';
        p += s;
    }
    return p.empty() ? "/" : p;
}

bool LoadContext::fail(const std::string& message) {
    // Later failures are often results of the first, so they do not replace it.
    if (error_.empty()) error_ = file_ + ": " + path() + ": " + message;
    return false;
}

const ObjectData* LoadContext::declaredNode(std::string_view id) const {
    // With duplicate ids, the one declared first is found.
    const auto it =
        std::find_if(ids_.begin(), ids_.end(), [id](const auto& entry) { return entry.first == id; });
    return it == ids_.end() ? nullptr : it->second;
}

GameObject* LoadContext::resolveObject(std::string_view ref, bool& ok) {
    ok = false;
    if (ref.size() < 2 || ref.front() != '@') {
        fail("expected a reference \"@id\" or \"@id/child\", got \"" + std::string(ref) + "\"");
        return nullptr;
    }
    ref.remove_prefix(1);
    if (!applying_) {
        const size_t slash = ref.find('/');
        // "door/hinge" splits at 4 into id "door" and child "hinge". Without a slash, `npos` makes
        // `substr` take the whole text.
        const std::string_view id = ref.substr(0, slash);
        const ObjectData* node = declaredNode(id);
        if (!node) {
            fail("no object with id \"" + std::string(id) + "\" in this file");
            return nullptr;
        }
        if (slash != std::string_view::npos && !node->findChild(ref.substr(slash + 1))) {
            fail("\"@" + std::string(id) + "\" has no child \"" + std::string(ref.substr(slash + 1)) + "\"");
            return nullptr;
        }
        // Null with `ok` true means a good reference that has no object yet, so callers must test
        // `ok`, not the pointer.
        ok = true;
        return nullptr;
    }
    // Without a resolver, every reference fails while applying.
    GameObject* obj = resolver_ ? resolver_(ref) : nullptr;
    if (!obj) {
        fail("reference \"@" + std::string(ref) + "\" does not name an object of this file");
        return nullptr;
    }
    ok = true;
    return obj;
}

TemplateRef LoadContext::loadTemplate(std::string_view path) {
    std::string error;
    TemplateRef t = engine_.assets().loadTemplate(path, error);
    if (!t) fail(error);
    return t;
}

}  // namespace engine
