#pragma once
/// How each field type is read from scene data and written to the trace.
///
/// A codec is `FieldCodec<T>` with
///     static bool read(const Json& j, T& out, LoadContext& ctx);  // false after ctx.fail(...)
///     static Json write(const T& value);
/// Modules add codecs for their own asset handles by specialising FieldCodec.
///
/// Formats: bool, int, float, string as JSON scalars; Vec2/Vec3 as [x, y(, z)];
/// Quat as Euler degrees [pitch, yaw, roll]; Color as [r, g, b(, a)] or "#rrggbb(aa)";
/// std::vector<T> as an array; Ref<GameObject>, Ref<Transform> and Ref<Component
/// type> as "@id" or "@id/child/path" (null for empty); TemplateRef as a
/// resource path under assets/Resources.

#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Component;

template <class T, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static bool read(const Json& j, bool& out, LoadContext& ctx) {
        if (!j.is_boolean()) return ctx.fail("expected true or false");
        out = j.get<bool>();
        return true;
    }
    static Json write(bool v) { return v; }
};

template <>
struct FieldCodec<int> {
    static bool read(const Json& j, int& out, LoadContext& ctx) {
        if (j.is_number_integer()) {
            out = j.get<int>();
            return true;
        }
        if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>()) {
            out = static_cast<int>(j.get<double>());
            return true;
        }
        return ctx.fail("expected a whole number");
    }
    static Json write(int v) { return v; }
};

template <>
struct FieldCodec<float> {
    static bool read(const Json& j, float& out, LoadContext& ctx) {
        if (!j.is_number()) return ctx.fail("expected a number");
        out = j.get<float>();
        return true;
    }
    static Json write(float v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }
};

template <>
struct FieldCodec<std::string> {
    static bool read(const Json& j, std::string& out, LoadContext& ctx) {
        if (!j.is_string()) return ctx.fail("expected a string");
        out = j.get<std::string>();
        return true;
    }
    static Json write(const std::string& v) { return v; }
};

bool readFloats(const Json& j, float* out, size_t minCount, size_t maxCount, LoadContext& ctx);

template <>
struct FieldCodec<Vec2> {
    static bool read(const Json& j, Vec2& out, LoadContext& ctx) { return readFloats(j, &out.x, 2, 2, ctx); }
    static Json write(Vec2 v) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldCodec<Vec3> {
    static bool read(const Json& j, Vec3& out, LoadContext& ctx) { return readFloats(j, &out.x, 3, 3, ctx); }
    static Json write(Vec3 v) { return Json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldCodec<Quat> {
    static bool read(const Json& j, Quat& out, LoadContext& ctx) {
        Vec3 e{0};
        if (!readFloats(j, &e.x, 3, 3, ctx)) return false;
        out = fromEuler(e);
        return true;
    }
    static Json write(Quat q) { return FieldCodec<Vec3>::write(toEuler(q)); }
};

template <>
struct FieldCodec<Color> {
    static bool read(const Json& j, Color& out, LoadContext& ctx);
    static Json write(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static bool read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) return ctx.fail("expected an array");
        std::vector<T> values(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            PathGuard g(ctx, std::to_string(i));
            if (!FieldCodec<T>::read(j[i], values[i], ctx)) return false;
        }
        out = std::move(values);
        return true;
    }
    static Json write(const std::vector<T>& v) {
        Json a = Json::array();
        for (const T& e : v) a.push_back(FieldCodec<T>::write(e));
        return a;
    }
};

/// Enumerations are written by value name (or as a number); `names` maps names to values.
bool readEnumValue(const Json& j, const std::vector<std::pair<std::string, int>>& names, int& out,
                   LoadContext& ctx);
Json writeEnumValue(int v, const std::vector<std::pair<std::string, int>>& names);

/// Reads a reference string; `obj` is the resolved object (nullptr while checking).
bool readObjectRef(const Json& j, GameObject*& obj, bool& isNull, LoadContext& ctx);
Json writeObjectRef(const GameObject* obj);

template <>
struct FieldCodec<Ref<GameObject>> {
    static bool read(const Json& j, Ref<GameObject>& out, LoadContext& ctx) {
        GameObject* obj = nullptr;
        bool isNull = false;
        if (!readObjectRef(j, obj, isNull, ctx)) return false;
        out = obj ? Ref<GameObject>(obj) : Ref<GameObject>();
        return true;
    }
    static Json write(const Ref<GameObject>& r) { return writeObjectRef(r.get()); }
};

template <>
struct FieldCodec<Ref<Transform>> {
    static bool read(const Json& j, Ref<Transform>& out, LoadContext& ctx) {
        GameObject* obj = nullptr;
        bool isNull = false;
        if (!readObjectRef(j, obj, isNull, ctx)) return false;
        out = obj ? Ref<Transform>(&obj->transform()) : Ref<Transform>();
        return true;
    }
    static Json write(const Ref<Transform>& r) { return writeObjectRef(r ? &r->gameObject() : nullptr); }
};

/// A component reference names the object; the component is the first of the
/// field's type on it.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static bool read(const Json& j, Ref<T>& out, LoadContext& ctx) {
        GameObject* obj = nullptr;
        bool isNull = false;
        if (!readObjectRef(j, obj, isNull, ctx)) return false;
        if (!obj) {
            out = Ref<T>();
            return true;
        }
        T* comp = obj->getComponent<T>();
        if (!comp) return ctx.fail("the referenced object has no component of the field's type");
        out = Ref<T>(comp);
        return true;
    }
    static Json write(const Ref<T>& r) { return writeObjectRef(r ? &r->gameObject() : nullptr); }
};

template <>
struct FieldCodec<TemplateRef> {
    static bool read(const Json& j, TemplateRef& out, LoadContext& ctx);
    static Json write(const TemplateRef& t);
};

}  // namespace engine
