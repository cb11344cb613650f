#include "engine/core/FieldCodec.h"

#include <cstdio>

#include "engine/core/Template.h"

namespace engine {

bool readFloats(const Json& j, float* out, size_t minCount, size_t maxCount, LoadContext& ctx) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        return ctx.fail(minCount == maxCount ? "expected an array of " + std::to_string(minCount) + " numbers"
                                             : "expected an array of " + std::to_string(minCount) + " to " +
                                                   std::to_string(maxCount) + " numbers");
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            PathGuard g(ctx, std::to_string(i));
            return ctx.fail("expected a number");
        }
        out[i] = j[i].get<float>();
    }
    return true;
}

static bool parseHex(const std::string& s, Color& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        if (std::sscanf(s.c_str() + 1 + i * 2, "%2x", &v[i]) != 1) return false;
    }
    out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
}

bool FieldCodec<Color>::read(const Json& j, Color& out, LoadContext& ctx) {
    if (j.is_string()) {
        if (!parseHex(j.get<std::string>(), out))
            return ctx.fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        return true;
    }
    float c[4] = {1, 1, 1, 1};
    if (!readFloats(j, c, 3, 4, ctx)) return false;
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

bool readObjectRef(const Json& j, GameObject*& obj, bool& isNull, LoadContext& ctx) {
    obj = nullptr;
    isNull = j.is_null();
    if (isNull) return true;
    if (!j.is_string()) return ctx.fail("expected a reference \"@id\" or null");
    bool ok = false;
    obj = ctx.resolveObject(j.get<std::string>(), ok);
    return ok;
}

Json writeObjectRef(const GameObject* obj) {
    if (!obj) return nullptr;
    return Json{{"name", obj->name()}, {"id", obj->instanceId()}};
}

bool FieldCodec<TemplateRef>::read(const Json& j, TemplateRef& out, LoadContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    if (!j.is_string()) return ctx.fail("expected a template resource path");
    out = ctx.loadTemplate(j.get<std::string>());
    return out != nullptr;
}

Json FieldCodec<TemplateRef>::write(const TemplateRef& t) { return t ? Json(t->path()) : Json(nullptr); }

}  // namespace engine
