#pragma once
/// How each field type is read from scene data and written to the trace.
///
/// A codec is `FieldCodec<T>` with
///     static bool read(const Json& j, T& out, LoadContext& ctx);  // false after ctx.fail(...)
///     static void write(const T& value, Json& out);
/// Modules add codecs for their own asset handles by specialising FieldCodec.
/// Codec bodies live in .cpp files, so headers (and the components that
/// register fields) need only the forward declaration of Json; the templates
/// here go through the non-template helpers below.
///
/// Formats: bool, int, float, string as JSON scalars; Vec2/Vec3 as [x, y(, z)];
/// Quat as Euler degrees [pitch, yaw, roll]; Color as [r, g, b(, a)] or "#rrggbb(aa)";
/// std::vector<T> as an array; Ref<GameObject>, Ref<Transform> and Ref<Component
/// type> as "@id" or "@id/child/path" (null for empty); TemplateRef as a
/// resource path under assets/Resources.

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Component;

template <class T, class Enable = void>
struct FieldCodec;

/// Declares the codec of a type whose read and write are defined in a .cpp.
#define QUIVER_DECLARE_CODEC(Type)                                                  \
    template <>                                                                     \
    struct FieldCodec<Type> {                                                       \
        [[nodiscard]] static bool read(const Json& j, Type& out, LoadContext& ctx); \
        static void write(const Type& value, Json& out);                            \
    }

/// A whole number that fits an int (a float with no fraction counts); anything else fails.
[[nodiscard]] bool readInt(const Json& j, int& out, LoadContext& ctx);
/// A finite number within float range; infinities, NaN and numbers a float
/// cannot hold (1e39) fail, so no loaded value is ever non-finite.
[[nodiscard]] bool readFloat(const Json& j, float& out, LoadContext& ctx);

QUIVER_DECLARE_CODEC(bool);
QUIVER_DECLARE_CODEC(int);
QUIVER_DECLARE_CODEC(float);
QUIVER_DECLARE_CODEC(std::string);
QUIVER_DECLARE_CODEC(Vec2);
QUIVER_DECLARE_CODEC(Vec3);
QUIVER_DECLARE_CODEC(Quat);
QUIVER_DECLARE_CODEC(Color);
QUIVER_DECLARE_CODEC(Ref<GameObject>);
QUIVER_DECLARE_CODEC(Ref<Transform>);
QUIVER_DECLARE_CODEC(TemplateRef);

/// `minCount` to `maxCount` numbers from a JSON array into `out`.
[[nodiscard]] bool readFloats(const Json& j, float* out, size_t minCount, size_t maxCount, LoadContext& ctx);

/// Calls `element` on each element of the array `j` with its index pushed on
/// the path; fails when `j` is not an array or an element fails.
[[nodiscard]] bool readArray(const Json& j, LoadContext& ctx,
                             const std::function<bool(const Json&)>& element);
/// Makes `out` an empty array; `appendElement` adds a null element and returns it.
void startArray(Json& out);
Json& appendElement(Json& array);
/// Makes `out` an empty object; `member` adds (or finds) a key and returns its value.
void startObject(Json& out);
Json& member(Json& object, const std::string& key);

/// The value `FieldCodec<T>` writes, for code that has the whole of Json.
template <class T, class J = Json>
J toJson(const T& value) {
    J out;
    FieldCodec<T>::write(value, out);
    return out;
}

template <class T>
struct FieldCodec<std::vector<T>> {
    [[nodiscard]] static bool read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
        std::vector<T> values;
        const bool ok = readArray(j, ctx, [&values, &ctx](const Json& e) {
            T value{};
            if (!FieldCodec<T>::read(e, value, ctx)) return false;
            values.push_back(std::move(value));
            return true;
        });
        if (ok) out = std::move(values);
        return ok;
    }
    static void write(const std::vector<T>& v, Json& out) {
        startArray(out);
        for (const T& e : v) FieldCodec<T>::write(e, appendElement(out));
    }
};

/// Enumerations are written by value name (or as a number); `names` maps names to values.
[[nodiscard]] bool readEnumValue(const Json& j, const std::vector<std::pair<std::string, int>>& names,
                                 int& out, LoadContext& ctx);
void writeEnumValue(int v, const std::vector<std::pair<std::string, int>>& names, Json& out);

/// Reads a reference string; `obj` is the resolved object (nullptr while checking).
[[nodiscard]] bool readObjectRef(const Json& j, GameObject*& obj, bool& isNull, LoadContext& ctx);
void writeObjectRef(const GameObject* obj, Json& out);

/// A component reference names the object; the component is the first of the
/// field's type on it.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    [[nodiscard]] static bool read(const Json& j, Ref<T>& out, LoadContext& ctx) {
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
    static void write(const Ref<T>& r, Json& out) { writeObjectRef(r ? &r->gameObject() : nullptr, out); }
};

}  // namespace engine
