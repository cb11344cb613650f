/*
 * GLSL source text for four vertex and fragment pairs: instanced meshes, depth-only shadow
 * casters, the sky and sprites. Mesh vertices are placed by their instance's matrix columns and
 * lit with the help of the shadow map, while sprites arrive already positioned and pick their
 * shape by a mode number. The outputs of a vertex stage must match the inputs of its fragment
 * stage by name and type, or the program doesn't link. Pattern and mode codes travel as floats and
 * are tested against half steps, so 2.0 falls between 1.5 and 2.5. Meshes and sprites use the same
 * fog formula and must keep it equal to fade together.
 */
#include "engine/render/GlShaders.h"

namespace engine::glsl {

// Instance attributes: model matrix columns (2..5), colour (6), pattern colour (7),
// uv scale and offset (8), params (9): x pattern, y emission, z receives shadows, w lit.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iColor2;
layout(location = 8) in vec4 iUvST;
layout(location = 9) in vec4 iParams;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vUv;
flat out vec4 vColor;
flat out vec4 vColor2;
flat out vec4 vParams;
void main() {
    vec4 w = mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vUv = aUv * iUvST.xy + iUvST.zw;
    vColor = iColor;
    vColor2 = iColor2;
    vParams = iParams;
    gl_Position = uViewProj * w;
}
)";

// squareWave averages the wave over the pixel footprint w by differencing its integral at both
// ends: with a small w, p = 0.5 gives 0 and p = 1.5 gives 1. The checker joins two waves as an
// exclusive or, so uv (0.25, 0.75) yields 0 and 1, hence 1. Points outside the shadow map count as
// lit; inside, nine comparisons are averaged. Full shadow removes only the share uShadow.x of the
// direct light, so strength 0.4 leaves 0.6. Emission blends back to the plain albedo before fog,
// so glowing surfaces still fade. With fog from 50 to 150, distance 100 gives half fog.
const char* const kMeshFragment = R"(
in vec3 vWorld;
in vec2 vUv;
flat in vec4 vColor;
flat in vec4 vColor2;
flat in vec4 vParams;
uniform vec3 uEye;
uniform vec3 uSunDir;      // the direction the light travels
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uFogColor;
uniform vec3 uFog;         // start, end, on
uniform mat4 uShadowMatrix;
uniform vec3 uShadow;      // strength, texel size, on
uniform highp sampler2DShadow uShadowMap;
out vec4 fragColor;

// Box-filtered square wave: 0 or 1 alternating each unit of p, without shimmer at a distance.
float squareWave(float p) {
    float w = fwidth(p) + 1e-4;
    float i = 2.0 * (abs(fract((p - 0.5 * w) * 0.5) - 0.5) - abs(fract((p + 0.5 * w) * 0.5) - 0.5)) / w;
    return 0.5 - 0.5 * i;
}

float edgeAa(float d) {
    float w = fwidth(d) + 1e-4;
    return clamp(0.5 - d / w, 0.0, 1.0);
}

float pattern(vec2 uv, float kind) {
    if (kind < 0.5) return 0.0;
    if (kind < 1.5) {  // checker, 2 x 2 per repetition
        float a = squareWave(uv.x * 2.0), b = squareWave(uv.y * 2.0);
        return a + b - 2.0 * a * b;
    }
    if (kind < 2.5) return squareWave(uv.y * 2.0);                      // stripes across V
    if (kind < 3.5) {                                                   // grid lines
        vec2 f = abs(fract(uv + 0.5) - 0.5);
        return edgeAa(min(f.x, f.y) - 0.03);
    }
    if (kind < 4.5) return edgeAa(length(fract(uv) - 0.5) - 0.28);     // dots
    return clamp(uv.y, 0.0, 1.0);                                       // gradient
}

float sunShadow(vec3 world, vec3 n) {
    if (uShadow.z < 0.5) return 1.0;
    // Offset along the face normal by about a shadow texel: no acne, no peter-panning.
    vec4 s = uShadowMatrix * vec4(world + n * (uShadow.y * 1.5), 1.0);
    vec3 p = s.xyz / s.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float texel = 1.0 / float(textureSize(uShadowMap, 0).x);
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            lit += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * texel * 1.5, p.z - 0.0015));
        }
    }
    return lit / 9.0;
}

void main() {
    // Flat shading: the face normal from the screen-space slope of the position, turned to the eye.
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    n = faceforward(n, vWorld - uEye, n);
    vec3 albedo = mix(vColor.rgb, vColor2.rgb, pattern(vUv, vParams.x));
    vec3 colour = albedo;
    if (vParams.w > 0.5) {
        vec3 toSun = -uSunDir;
        float diffuse = clamp(dot(n, toSun) * 0.8 + 0.2, 0.0, 1.0);
        float shadow = vParams.z > 0.5 ? sunShadow(vWorld, n) : 1.0;
        float direct = diffuse * mix(1.0 - uShadow.x, 1.0, shadow);
        vec3 ambient = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
        colour = albedo * (ambient + uSunColor * direct);
        colour = mix(colour, albedo, vParams.y);
    }
    float dist = length(vWorld - uEye);
    float fog = uFog.z * clamp((dist - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
    fragColor = vec4(mix(colour, uFogColor, fog), vColor.a);
}
)";

// Reads the position and matrix columns at the same locations as kMeshVertex, so one instance
// layout can feed both programs. The world position must be computed as it is there, or shadows
// drift away from the meshes that cast them. uViewProj holds the light's matrix in this pass.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0));
}
)";

// Depth is written by the fixed pipeline from gl_Position, so the body stays empty. With no colour
// output it suits a framebuffer that has only a depth attachment.
const char* const kShadowFragment = R"(
void main() {}
)";

// One triangle over the whole screen; the fragment finds its view direction.
const char* const kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vFar;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vFar = far.xyz / far.w;
    gl_Position = vec4(p, 0.999, 1.0);
}
)";

// The far point is interpolated, so the direction has to be normalized per fragment. Both halves
// start from uHorizon at d.y = 0, which leaves no seam there. The exponent 0.55 lifts the top
// colour early: d.y = 0.25 is already about 47 percent uTop. Below, the ground colour is complete
// at d.y = -0.35. uSunDir is negated because it points the way the light travels, and max keeps
// the base of pow from going negative.
const char* const kSkyFragment = R"(
in vec3 vFar;
uniform vec3 uEye;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec3 d = normalize(vFar - uEye);
    vec3 c = d.y >= 0.0 ? mix(uHorizon, uTop, pow(clamp(d.y, 0.0, 1.0), 0.55))
                        : mix(uHorizon, uGround, smoothstep(0.0, 0.35, -d.y));
    float sun = max(dot(d, -uSunDir), 0.0);
    c += uSunColor * (pow(sun, 64.0) * 0.35 + pow(sun, 8.0) * 0.08);
    fragColor = vec4(c, 1.0);
}
)";

// aUv means something different per mode: atlas coordinates for text and icons, an offset from the
// centre in the units of the half size (params.yz) for rounded rectangles, and a unit-circle
// position for puffs and discs. For half size 50 x 20 and radius 8, uv (50, 0) gives distance 0,
// so half alpha. vColor is interpolated and may form a gradient; the flat outputs come from a
// single vertex, so a triangle's vertices should agree on them.
const char* const kSpriteVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aColor2;
layout(location = 4) in vec4 aParams;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vColor2;
flat out vec4 vParams;
void main() {
    vWorld = aPos;
    vUv = aUv;
    vColor = aColor;
    vColor2 = aColor2;
    vParams = aParams;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Modes (params.x): 0 solid, 1 text, 2 rounded rectangle, 3 icon, 4 soft puff, 5 disc.
const char* const kSpriteFragment = R"(
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
flat in vec4 vColor2;
flat in vec4 vParams;
uniform sampler2D uFont;
uniform sampler2D uIcons;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, end, on
out vec4 fragColor;

vec4 over(vec4 top, vec4 base) {
    float a = top.a + base.a * (1.0 - top.a);
    vec3 c = (top.rgb * top.a + base.rgb * base.a * (1.0 - top.a)) / max(a, 1e-4);
    return vec4(c, a);
}

void main() {
    float mode = vParams.x;
    vec4 c = vColor;
    if (mode > 0.5 && mode < 1.5) {
        float d = texture(uFont, vUv).r;
        float w = max(fwidth(d) * 0.75, 1e-3);
        float fill = smoothstep(0.5 - w, 0.5 + w, d);
        float edge = smoothstep(0.5 - vParams.y - w, 0.5 - vParams.y + w, d);
        c = over(vec4(vColor.rgb, vColor.a * fill), vec4(vColor2.rgb, vColor2.a * edge));
    } else if (mode > 1.5 && mode < 2.5) {
        vec2 q = abs(vUv) - vParams.yz + vec2(vParams.w);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vParams.w;
        float w = max(fwidth(d), 1e-3);
        c.a *= clamp(0.5 - d / w, 0.0, 1.0);
    } else if (mode > 2.5 && mode < 3.5) {
        c *= texture(uIcons, vUv);
    } else if (mode > 3.5 && mode < 4.5) {
        float r = clamp(length(vUv), 0.0, 1.0);
        float a = 1.0 - r * r;
        c.a *= a * a;
    } else if (mode > 4.5) {
        float d = length(vUv) - 1.0;
        float w = max(fwidth(d), 1e-3);
        c.a *= clamp(0.5 - d / w, 0.0, 1.0);
    }
    if (c.a <= 0.002) discard;
    float fog = uFog.z * clamp((length(vWorld - uEye) - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
    fragColor = vec4(mix(c.rgb, uFogColor, fog), c.a);
}
)";

}  // namespace engine::glsl
