/*
 * Holds the GLSL text of the four programs that draw instanced meshes, the shadow map's depth, the
 * sky and sprites, each as a vertex and a fragment stage joined by matching in and out names. The
 * mesh and shadow stages build the world position from the same instance matrix columns, so a
 * caster lands in the shadow map exactly where the mesh is drawn. The mesh stage then carries
 * shadow-map coordinates to its fragments, which compare them with that map. Meshes and sprites
 * fade by distance with the same fog formula, so both melt into the background alike.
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
uniform mat4 uShadowMatrix;
out vec3 vWorld;
out vec3 vShadow;  // shadow-map coordinates (the sun's view is orthographic, so they interpolate)
out vec2 vUv;
flat out vec4 vColor;
flat out vec4 vColor2;
flat out vec4 vParams;
void main() {
    vec4 w = mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vShadow = (uShadowMatrix * w).xyz;
    vUv = aUv * iUvST.xy + iUvST.zw;
    vColor = iColor;
    vColor2 = iColor2;
    vParams = iParams;
    gl_Position = uViewProj * w;
}
)";

// The pattern is worked out for every fragment, outside the lit branch, because fwidth is
// undefined where neighbouring pixels take different branches. For the checker, uv (0.25, 0.25)
// gives 0 and shows vColor, while (0.75, 0.25) gives 1 and shows vColor2; alpha comes from vColor
// alone. Diffuse light wraps past the edge and ends at a dot product of -0.25. With a shadow
// strength of 0.6, full shadow leaves 0.4 of the direct light and all of the ambient. Points
// outside the shadow map count as lit. Unlit instances skip the light but still get fog.
const char* const kMeshFragment = R"(
in vec3 vWorld;
in vec3 vShadow;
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
uniform mat3 uShadowNormal;  // a world normal to the shadow-map offset that keeps a face off itself
uniform vec2 uShadow;        // strength, on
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

// Every kind from shared pieces, picked without branches: a software rasteriser runs each side of
// a branch its pixels disagree on, and pieces shared between kinds are worked out once.
float pattern(vec2 uv, float kind) {
    float across = squareWave(uv.x * 2.0), along = squareWave(uv.y * 2.0);
    vec2 f = abs(fract(uv + 0.5) - 0.5);
    // Grid lines on the edges of each repetition, or a dot in its middle.
    float ink = edgeAa(kind < 3.5 ? min(f.x, f.y) - 0.03 : length(fract(uv) - 0.5) - 0.28);
    float checker = across + along - 2.0 * across * along;  // 2 x 2 per repetition
    float stripes = along;                                  // across V
    float gradient = clamp(uv.y, 0.0, 1.0);
    float p = kind < 1.5 ? checker : kind < 2.5 ? stripes : kind < 4.5 ? ink : gradient;
    return kind < 0.5 ? 0.0 : p;
}

float sunShadow(vec3 n) {
#ifdef RECEIVE_NO_SHADOWS
    return 1.0;
#endif
    if (uShadow.y < 0.5) return 1.0;
    // Offset along the face normal by about a shadow texel: no acne, no peter-panning.
    vec3 p = vShadow + uShadowNormal * n;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // One comparison of the four nearest texels, blended by position (the map filters linearly): a
    // soft edge one texel wide for the price of a single tap (each tap costs a software rasteriser
    // about half as much as all the rest of a pixel's shading).
    return texture(uShadowMap, vec3(p.xy, p.z - 0.0015));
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
        float shadow = vParams.z > 0.5 ? sunShadow(n) : 1.0;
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

// Reads the position and the matrix columns at the same locations as kMeshVertex, so both can be
// fed from one vertex and instance layout; the locations it leaves out are simply not read. A
// change to the matrix product in one of the two must be made in the other, or shadows drift off
// their meshes.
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

// Empty because the depth comes from gl_Position and no colour is wanted; the stage must still
// exist, since an OpenGL ES program does not link without one.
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
    gl_Position = vec4(p, 1.0, 1.0);  // at the far plane: behind everything drawn before it
}
)";

// Both halves of the sky meet in uHorizon at d.y = 0, so there is no seam. Upwards the exponent
// below 1 leaves the horizon colour quickly: d.y = 0.25 is already about 47% of the way to uTop.
// Downwards uGround is reached at d.y = -0.35. The sun is a tight core (power 64) in a wide halo
// (power 8), adding 0.43 of uSunColor at its centre. The max with 0 keeps pow off negative bases,
// where its result is undefined.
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

// Corners arrive already placed, so there is no model matrix. vColor blends across the sprite, but
// vColor2 and vParams are flat, taken from one vertex of each triangle, so all corners of a sprite
// should carry the same values. What vUv means depends on the mode: atlas coordinates for text and
// icons, an offset from the centre for the shapes. A rounded rectangle with half size (50, 20) and
// radius 8 has distance 0 at (50, 0), giving half coverage, and about 3.3 at (50, 20), outside the
// rounded corner.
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
