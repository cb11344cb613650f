/*
 * Keeps the table of each registered component type, finds it by name or C++ type, and converts
 * enum fields between JSON and int. `TypeRegistry::add` fills a `TypeInfo` and passes it to
 * `insert`; lookups then hand out pointers to that same object, or nullptr for a type not yet
 * registered.
 */
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine {

Json FieldInfo::write(const Component& c) const {
    Json out;
    writeTo(c, out);
    return out;
}

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (const FieldInfo& f : fields) {
        if (f.name == n) return &f;
    }
    return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view n) const {
    for (const MethodInfo& m : methods) {
        if (m.name == n) return &m;
    }
    return nullptr;
}

bool readEnumValue(const Json& j, const std::vector<std::pair<std::string, int>>& names, int& out,
                   LoadContext& ctx) {
    // Integers skip the name table, so a value `writeEnumValue` wrote as a bare number can be read
    // back.
    if (j.is_number_integer()) return readInt(j, out, ctx);
    if (j.is_string()) {
        for (const auto& [name, value] : names) {
            if (name == j.get<std::string>()) {
                out = value;
                return true;
            }
        }
    }
    // Reached by an unknown name as well as by a wrong JSON type.
    std::string known;
    for (const auto& [name, value] : names) known += (known.empty() ? "" : ", ") + name;
    return ctx.fail("expected one of: " + known);
}

void writeEnumValue(int v, const std::vector<std::pair<std::string, int>>& names, Json& out) {
    // If two names share a value, the earlier one is written.
    for (const auto& [name, value] : names) {
        if (value == v) {
            out = name;
            return;
        }
    }
    out = v;
}

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::insert(std::unique_ptr<TypeInfo> info) {
    // `types_` owns the object and the maps only borrow it, so they are filled before the move
    // empties `info`; growth of `types_` leaves the pointers valid.
    byName_[info->name] = info.get();
    byType_[info->type] = info.get();
    types_.push_back(std::move(info));
}

const TypeInfo* TypeRegistry::find(std::string_view name) {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(const std::type_info& type) {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() {
    std::vector<const TypeInfo*> out;
    for (const auto& t : types_) out.push_back(t.get());
    std::sort(out.begin(), out.end(), [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
    return out;
}

}  // namespace engine
