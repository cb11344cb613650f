#include "engine/core/Template.h"

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {

/// Visits the nodes the children of an object built from `node` come from, in
/// build order, until `visit` returns true.
template <class Visit>
bool visitBuiltChildren(const ObjectData& node, Visit& visit) {
    if (node.instanceOf && visitBuiltChildren(node.instanceOf->root(), visit)) return true;
    for (const ObjectData& child : node.children) {
        if (visit(child)) return true;
    }
    return false;
}

}  // namespace

std::string_view ObjectData::builtName() const {
    if (name) return *name;
    if (instanceOf) return instanceOf->root().builtName();
    return "GameObject";
}

const ObjectData* ObjectData::findChild(std::string_view path) const {
    const ObjectData* at = this;
    while (!path.empty() && at) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const ObjectData* next = nullptr;
        auto named = [&](const ObjectData& child) {
            if (child.builtName() != part) return false;
            next = &child;
            return true;
        };
        visitBuiltChildren(*at, named);
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at == this ? nullptr : at;
}

bool ObjectData::hasComponent(const TypeInfo& type) const {
    for (const ComponentData& c : components) {
        if (c.type == &type) return true;
        // A base type matches a derived component; a throw-away instance answers which it is.
        if (!c.type->create || !type.isInstance) continue;
        if (const std::unique_ptr<Component> probe = c.type->create(); type.isInstance(*probe)) return true;
    }
    return instanceOf && instanceOf->root().hasComponent(type);
}

}  // namespace engine
