/*
 * Converts single field values between JSON and C++, with a read and a write for each type. A read
 * checks the JSON kind and range before converting, and returns false when the value is refused,
 * mostly through ctx.fail with a message. Vectors, rotations and colour arrays share readFloats,
 * and both reference codecs share readObjectRef. Written values do not always read back: an object
 * reference is read from a string but written as a name and id.
 */
#include "engine/core/FieldCodec.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Template.h"

namespace engine {

bool FieldCodec<bool>::read(const Json& j, bool& out, LoadContext& ctx) {
    if (!j.is_boolean()) return ctx.fail("expected true or false");
    out = j.get<bool>();
    return true;
}
void FieldCodec<bool>::write(const bool& v, Json& out) { out = v; }

bool readInt(const Json& j, int& out, LoadContext& ctx) {
    constexpr double kLow = std::numeric_limits<int>::min(), kHigh = std::numeric_limits<int>::max();
    // Must come before the signed test, because is_number_integer() is also true for unsigned
    // values. Read as int64, 18446744073709551615 would turn into -1 and pass the range check.
    if (j.is_number_unsigned()) {
        if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(kHigh))
            return ctx.fail("the number is too large");
        out = static_cast<int>(j.get<std::uint64_t>());
        return true;
    }
    if (j.is_number_integer()) {
        const std::int64_t v = j.get<std::int64_t>();
        if (v < kLow || v > kHigh) return ctx.fail("the number is out of range");
        out = static_cast<int>(v);
        return true;
    }
    // Whole numbers written as floats are accepted: 3.0 gives 3, while 2.5 falls through to the
    // last error. The range is checked before the cast, since casting a double that int cannot
    // hold is undefined.
    if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>()) {
        const double v = j.get<double>();
        if (!(v >= kLow && v <= kHigh)) return ctx.fail("the number is out of range");
        out = static_cast<int>(v);
        return true;
    }
    return ctx.fail("expected a whole number");
}

bool readFloat(const Json& j, float& out, LoadContext& ctx) {
    if (!j.is_number()) return ctx.fail("expected a number");
    const double v = j.get<double>();
    // Checked as a double, before narrowing: 1e39 is finite here but beyond the largest float,
    // about 3.4e38.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        return ctx.fail("the number " + j.dump() + " is too large for a float");
    out = static_cast<float>(v);
    return true;
}

bool FieldCodec<int>::read(const Json& j, int& out, LoadContext& ctx) { return readInt(j, out, ctx); }
void FieldCodec<int>::write(const int& v, Json& out) { out = v; }

bool FieldCodec<float>::read(const Json& j, float& out, LoadContext& ctx) { return readFloat(j, out, ctx); }
// JSON has no NaN or infinity, so those become null, which readFloat refuses.
void FieldCodec<float>::write(const float& v, Json& out) { out = std::isfinite(v) ? Json(v) : Json(nullptr); }

bool FieldCodec<std::string>::read(const Json& j, std::string& out, LoadContext& ctx) {
    if (!j.is_string()) return ctx.fail("expected a string");
    out = j.get<std::string>();
    return true;
}
void FieldCodec<std::string>::write(const std::string& v, Json& out) { out = v; }

bool FieldCodec<Vec2>::read(const Json& j, Vec2& out, LoadContext& ctx) {
    // Fills x and y through one pointer, so they must lie next to each other in Vec2. A failure at
    // the second number leaves x already changed.
    return readFloats(j, &out.x, 2, 2, ctx);
}
void FieldCodec<Vec2>::write(const Vec2& v, Json& out) { out = Json::array({v.x, v.y}); }

bool FieldCodec<Vec3>::read(const Json& j, Vec3& out, LoadContext& ctx) {
    return readFloats(j, &out.x, 3, 3, ctx);
}
void FieldCodec<Vec3>::write(const Vec3& v, Json& out) { out = Json::array({v.x, v.y, v.z}); }

bool FieldCodec<Quat>::read(const Json& j, Quat& out, LoadContext& ctx) {
    // Read into a local first, so a bad array leaves the rotation as it was.
    Vec3 e{0};
    if (!readFloats(j, &e.x, 3, 3, ctx)) return false;
    out = fromEuler(e);
    return true;
}
void FieldCodec<Quat>::write(const Quat& q, Json& out) { FieldCodec<Vec3>::write(toEuler(q), out); }

bool FieldCodec<Ref<GameObject>>::read(const Json& j, Ref<GameObject>& out, LoadContext& ctx) {
    GameObject* obj = nullptr;
    bool isNull = false;
    if (!readObjectRef(j, obj, isNull, ctx)) return false;
    out = obj ? Ref<GameObject>(obj) : Ref<GameObject>();
    return true;
}
void FieldCodec<Ref<GameObject>>::write(const Ref<GameObject>& r, Json& out) { writeObjectRef(r.get(), out); }

bool FieldCodec<Ref<Transform>>::read(const Json& j, Ref<Transform>& out, LoadContext& ctx) {
    GameObject* obj = nullptr;
    bool isNull = false;
    if (!readObjectRef(j, obj, isNull, ctx)) return false;
    // The reference names the GameObject; its Transform is taken from there. Null in the data
    // gives an empty Ref and still succeeds.
    out = obj ? Ref<Transform>(&obj->transform()) : Ref<Transform>();
    return true;
}
void FieldCodec<Ref<Transform>>::write(const Ref<Transform>& r, Json& out) {
    writeObjectRef(r ? &r->gameObject() : nullptr, out);
}

bool readArray(const Json& j, LoadContext& ctx, const std::function<bool(const Json&)>& element) {
    if (!j.is_array()) return ctx.fail("expected an array");
    for (size_t i = 0; i < j.size(); ++i) {
        PathGuard g(ctx, std::to_string(i));
        if (!element(j[i])) return false;
    }
    return true;
}

// Makes an empty list come out as [] even when no element is appended.
void startArray(Json& out) { out = Json::array(); }

// The returned reference lasts only until the next append, which may move the elements, so fill
// each one first.
Json& appendElement(Json& array) {
    array.push_back(nullptr);
    return array.back();
}

void startObject(Json& out) { out = Json::object(); }

Json& member(Json& object, const std::string& key) { return object[key]; }

bool readFloats(const Json& j, float* out, size_t minCount, size_t maxCount, LoadContext& ctx) {
    // The length check also protects the output, which needs room for maxCount floats. Entries
    // past the array's length keep the caller's values.
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        return ctx.fail(minCount == maxCount ? "expected an array of " + std::to_string(minCount) + " numbers"
                                             : "expected an array of " + std::to_string(minCount) + " to " +
                                                   std::to_string(maxCount) + " numbers");
    }
    for (size_t i = 0; i < j.size(); ++i) {
        PathGuard g(ctx, std::to_string(i));
        if (!readFloat(j[i], out[i], ctx)) return false;
    }
    return true;
}

static bool parseHex(const std::string& s, Color& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    unsigned v[4] = {0, 0, 0, 255};
    // "#ff8000" runs i = 0 to 2, giving 255, 128 and 0, and alpha keeps its preset 255; nine
    // characters allow a fourth pass that reads alpha.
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
    // Alpha starts at 1, so a three-number array gives an opaque colour.
    float c[4] = {1, 1, 1, 1};
    if (!readFloats(j, c, 3, 4, ctx)) return false;
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

void FieldCodec<Color>::write(const Color& c, Json& out) { out = Json::array({c.r, c.g, c.b, c.a}); }

bool readObjectRef(const Json& j, GameObject*& obj, bool& isNull, LoadContext& ctx) {
    obj = nullptr;
    isNull = j.is_null();
    if (isNull) return true;
    if (!j.is_string()) return ctx.fail("expected a reference \"@id\" or null");
    bool ok = false;
    obj = ctx.resolveObject(j.get<std::string>(), ok);
    // Success follows ok, not obj; isNull lets a caller tell an explicit null from a resolved
    // reference.
    return ok;
}

void writeObjectRef(const GameObject* obj, Json& out) {
    if (!obj) {
        out = nullptr;
        return;
    }
    out = Json{{"name", obj->name()}, {"id", obj->instanceId()}};
}

bool FieldCodec<TemplateRef>::read(const Json& j, TemplateRef& out, LoadContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    if (!j.is_string()) return ctx.fail("expected a template resource path");
    // Assigned before the check, so a failed load clears the field's earlier template. No message
    // is added here.
    out = ctx.loadTemplate(j.get<std::string>());
    return out != nullptr;
}

void FieldCodec<TemplateRef>::write(const TemplateRef& t, Json& out) {
    out = t ? Json(t->path()) : Json(nullptr);
}

}  // namespace engine
