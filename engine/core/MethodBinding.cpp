/*
 * Turns calls described in JSON into bound component operations, and carries them out. Reading
 * resolves the type and the method first, then the argument and the target object, and last the
 * component on that object; invoke then needs no lookup by name. invokeByName skips bindings
 * altogether and looks the method up on each component at call time.
 */
#include "engine/core/MethodBinding.h"

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/MethodArgReader.h"

namespace engine {

void MethodBinding::invoke(const MethodArg& value) const {
    Component* c = target.get();
    if (!c || !method) return;
    // The monostate alternative marks a binding without a fixed argument. A fixed 3 is passed even
    // when a slider offers 0.5.
    method->call(*c, std::holds_alternative<std::monostate>(arg) ? value : arg);
}

int invokeByName(GameObject& object, std::string_view method, const MethodArg& arg) {
    int called = 0;
    // By index: a called operation may add components (appended, not called
    // here); removed ones stay in the list until the end of the frame.
    const size_t n = object.components().size();
    for (size_t i = 0; i < n && i < object.components().size(); ++i) {
        Component* c = object.components()[i].get();
        // A component whose type has no TypeInfo is passed over, like one without the method.
        const TypeInfo* info = c->typeInfo();
        const MethodInfo* m = info ? info->method(method) : nullptr;
        // Tested just before each call, so a component that an earlier call in this loop disabled
        // is neither called nor counted.
        if (m && c->isActiveAndEnabled()) {
            m->call(*c, arg);
            ++called;
        }
    }
    return called;
}

bool FieldCodec<MethodBinding>::read(const Json& j, MethodBinding& out, LoadContext& ctx) {
    if (!j.is_object()) return ctx.fail("expected {\"target\", \"component\", \"method\"}");
    // A misspelt key fails here with its own path instead of being silently ignored.
    for (const auto& [key, value] : j.items()) {
        if (key != "target" && key != "component" && key != "method" && key != "arg") {
            PathGuard g(ctx, key);
            return ctx.fail("unknown key");
        }
    }
    const auto comp = j.find("component");
    const auto meth = j.find("method");
    if (comp == j.end() || !comp->is_string()) return ctx.fail("\"component\" must name a component type");
    if (meth == j.end() || !meth->is_string()) return ctx.fail("\"method\" must name an operation");
    const TypeInfo* type = TypeRegistry::instance().find(comp->get<std::string>());
    if (!type) {
        PathGuard g(ctx, "component");
        return ctx.fail("unknown component type \"" + comp->get<std::string>() + "\"");
    }
    const MethodInfo* m = type->method(meth->get<std::string>());
    if (!m) {
        PathGuard g(ctx, "method");
        return ctx.fail(type->name + " has no bindable operation \"" + meth->get<std::string>() + "\"");
    }
    MethodArg arg;
    // Without the key, `arg` keeps its default, which lets the caller's value through in invoke.
    if (auto a = j.find("arg"); a != j.end()) {
        PathGuard g(ctx, "arg");
        if (!readMethodArg(*a, arg, ctx)) return false;
    }
    GameObject* obj = nullptr;
    bool isNull = false;
    {
        PathGuard g(ctx, "target");
        if (!readObjectRef(j.value("target", Json()), obj, isNull, ctx)) return false;
        if (isNull) return ctx.fail("a binding needs a target");
    }
    out.method = m;
    out.arg = arg;
    out.target = nullptr;
    // When the reference reads well but yields no object, the binding keeps an empty target, and
    // invoke then does nothing.
    if (obj) {
        for (const auto& c : obj->components()) {
            // The first match in component order wins, and a component of a derived type counts
            // too.
            if (type->isInstance(*c)) {
                out.target = c.get();
                break;
            }
        }
        if (!out.target) return ctx.fail("the target has no " + type->name);
    }
    return true;
}

void FieldCodec<MethodBinding>::write(const MethodBinding& b, Json& out) {
    Json target;
    // A destroyed target tests false here, so gameObject() is not called through a dead pointer.
    writeObjectRef(b.target ? &b.target->gameObject() : nullptr, target);
    out = Json{{"method", b.method ? b.method->name : ""}, {"target", std::move(target)}};
}

}  // namespace engine
