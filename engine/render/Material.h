#pragma once
/// Surface looks: a value type shared between renderers through MaterialRef.
///
/// A material asset is `assets/materials/<name>.json`:
///     {"shader": "Lit", "color": [1, 0.4, 0.3], "texture": "Checker",
///      "textureColor": [1, 1, 1], "mainTextureScale": [4, 4], "mainTextureOffset": [0, 0],
///      "emission": 0}
/// every key optional. Textures are procedural: the pattern alternates `color`
/// and `textureColor` over texture coordinates (uv * mainTextureScale +
/// mainTextureOffset); one repetition of the pattern spans one unit of uv.
///
/// Sharing: every renderer naming the same asset holds the same Material, so a
/// change to it shows on all of them (MeshRenderer::sharedMaterial); a renderer's
/// own copy is made by MeshRenderer::material().

#include <memory>
#include <string>

#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"

namespace engine {

enum class MaterialShader {
    Lit,               ///< sun, shadows, hemisphere ambient, fog
    Unlit,             ///< flat colour with fog
    LitTransparent,    ///< lit, alpha-blended, drawn after opaque surfaces
    UnlitTransparent,  ///< unlit, alpha-blended
    Additive,          ///< unlit, added to what is behind (glows)
};

enum class TexturePattern {
    None,      ///< plain `color`
    Checker,   ///< 2 x 2 squares per repetition
    Stripes,   ///< 2 bands across V per repetition (a flow along V for scrolling lanes)
    Grid,      ///< thin `textureColor` lines on the edges of each repetition
    Dots,      ///< one round dot per repetition
    Gradient,  ///< `color` at V = 0 to `textureColor` at V = 1
};

class Material {
  public:
    std::string name;  ///< asset name, "" for inline materials
    MaterialShader shader = MaterialShader::Lit;
    Color color{1, 1, 1, 1};
    TexturePattern texture = TexturePattern::None;
    Color textureColor{0.8f, 0.8f, 0.8f, 1};
    Vec2 mainTextureScale{1, 1};   ///< tiling
    Vec2 mainTextureOffset{0, 0};  ///< offset, in repetitions
    float emission = 0;            ///< 0..1: how much of `color` shows regardless of light

    /// Every property and the shader of `other`; the name stays.
    void copyPropertiesFrom(const Material& other);
    bool isTransparent() const;
    bool isLit() const { return shader == MaterialShader::Lit || shader == MaterialShader::LitTransparent; }

    /// Reads the keys present in `j` over the current values; false after ctx.fail.
    [[nodiscard]] bool read(const Json& j, LoadContext& ctx);
    Json write() const;
};

using MaterialRef = std::shared_ptr<Material>;

/// In data: a material asset name ("Ground/Sand" for assets/materials/Ground/Sand.json),
/// or an inline object with the keys of a material file. Written as the name, or inline.
template <>
struct FieldCodec<MaterialRef> {
    [[nodiscard]] static bool read(const Json& j, MaterialRef& out, LoadContext& ctx);
    static void write(const MaterialRef& m, Json& out);
};

}  // namespace engine
