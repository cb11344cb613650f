/*
 * Turns materials into JSON and back. Two name tables link shader and pattern names to enum
 * values; Material::read and write use them for a full property set, and the MaterialRef codec
 * decides whether a value stands for nothing, a named asset from MaterialLibrary or an inline
 * object. Named materials are shared instances, while each inline object becomes a Material of its
 * own.
 */
#include "engine/render/Material.h"

#include <array>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/render/MaterialLibrary.h"

namespace engine {

namespace {

// The numbers must equal the MaterialShader enumerator values, because readEnum casts them
// straight to the enum: "Additive" gives 4, the fifth enumerator.
const std::vector<std::pair<std::string, int>>& shaderNames() {
    static const std::vector<std::pair<std::string, int>> names{
        {"Lit", 0}, {"Unlit", 1}, {"LitTransparent", 2}, {"UnlitTransparent", 3}, {"Additive", 4}};
    return names;
}

const std::vector<std::pair<std::string, int>>& patternNames() {
    static const std::vector<std::pair<std::string, int>> names{{"None", 0}, {"Checker", 1}, {"Stripes", 2},
                                                                {"Grid", 3}, {"Dots", 4},    {"Gradient", 5}};
    return names;
}

// Goes through a plain int so that a failed lookup leaves `out` untouched.
template <class E>
bool readEnum(const Json& j, const std::vector<std::pair<std::string, int>>& names, E& out,
              LoadContext& ctx) {
    int v = 0;
    if (!readEnumValue(j, names, v, ctx)) return false;
    out = static_cast<E>(v);
    return true;
}

}  // namespace

void Material::copyPropertiesFrom(const Material& other) {
    // The assignment below overwrites every member, name included, so the name is moved out first
    // and put back afterwards.
    std::string keep = std::move(name);
    *this = other;
    name = std::move(keep);
}

bool Material::isTransparent() const {
    return shader == MaterialShader::LitTransparent || shader == MaterialShader::UnlitTransparent ||
           shader == MaterialShader::Additive;
}

// Keys are applied in place one by one: absent keys keep their current values, an unknown key
// fails, and after a failure the keys already read stay applied.
bool Material::read(const Json& j, LoadContext& ctx) {
    if (!j.is_object()) return ctx.fail("expected a material object");
    for (const auto& [key, value] : j.items()) {
        PathGuard g(ctx, key);
        bool ok = true;
        if (key == "shader")
            ok = readEnum(value, shaderNames(), shader, ctx);
        else if (key == "color")
            ok = FieldCodec<Color>::read(value, color, ctx);
        else if (key == "texture")
            ok = readEnum(value, patternNames(), texture, ctx);
        else if (key == "textureColor")
            ok = FieldCodec<Color>::read(value, textureColor, ctx);
        else if (key == "mainTextureScale")
            ok = FieldCodec<Vec2>::read(value, mainTextureScale, ctx);
        else if (key == "mainTextureOffset")
            ok = FieldCodec<Vec2>::read(value, mainTextureOffset, ctx);
        else if (key == "emission")
            ok = FieldCodec<float>::read(value, emission, ctx);
        else
            ok = ctx.fail("unknown material property");
        if (!ok) return false;
    }
    return true;
}

Json Material::write() const {
    Json shaderName, textureName;
    writeEnumValue(static_cast<int>(shader), shaderNames(), shaderName);
    writeEnumValue(static_cast<int>(texture), patternNames(), textureName);
    return Json{{"shader", std::move(shaderName)},
                {"color", toJson(color)},
                {"texture", std::move(textureName)},
                {"textureColor", toJson(textureColor)},
                {"mainTextureScale", toJson(mainTextureScale)},
                {"mainTextureOffset", toJson(mainTextureOffset)},
                {"emission", emission}};
}

bool FieldCodec<MaterialRef>::read(const Json& j, MaterialRef& out, LoadContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    if (j.is_string()) {
        std::string error;
        MaterialRef m = ctx.engine().service<MaterialLibrary>().get(j.get<std::string>(), error);
        if (!m) return ctx.fail("material \"" + j.get<std::string>() + "\": " + error);
        out = std::move(m);
        return true;
    }
    if (j.is_object()) {
        // Parsed into a fresh object, so `out` keeps its old reference if a key is bad. The name
        // stays empty, which makes write() put the material out inline again.
        auto m = std::make_shared<Material>();
        if (!m->read(j, ctx)) return false;
        out = std::move(m);
        return true;
    }
    return ctx.fail("expected a material name or a material object");
}

void FieldCodec<MaterialRef>::write(const MaterialRef& m, Json& out) {
    // A named material is saved by its name alone, so property changes made at run time do not
    // reach the output.
    if (!m)
        out = nullptr;
    else if (!m->name.empty())
        out = m->name;
    else
        out = m->write();
}

}  // namespace engine
