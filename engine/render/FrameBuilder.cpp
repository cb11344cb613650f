/*
 * Turns a frame's renderers into flat arrays: mesh instances grouped into draw runs, and
 * camera-facing quads in an alpha and an additive sprite batch. buildMeshes culls by bounding
 * sphere, picks a detail level by size on screen or in the shadow map, and sorts opaque,
 * shadow-casting and transparent instances separately. buildSprites clears both batches and then
 * adds lines, trails, texts and particles in that order. Lines and trails fill the shared scratch
 * arrays points_, widths_ and colors_, which addRibbon then turns into quads. The results are
 * members that the next build call overwrites.
 */
#include "engine/render/FrameBuilder.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_access.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Font.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

namespace {

Vec4 toVec4(Color c) { return Vec4(c.r, c.g, c.b, c.a); }

Color mul(Color a, Color b) { return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// t is not clamped here; callers keep it within 0 to 1.
Color lerp(Color a, Color b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

MeshInstance instanceOf(const MeshRenderer& r) {
    const Material& m = r.drawnMaterial();
    // The flags travel as 1 or 0 in float components beside the texture number and emission, so
    // the component order is part of the instance format.
    return MeshInstance{r.transform().localToWorld(), toVec4(m.color), toVec4(m.textureColor),
                        Vec4(m.mainTextureScale, m.mainTextureOffset),
                        Vec4(static_cast<float>(m.texture), m.emission, r.receiveShadows ? 1.0f : 0.0f,
                             m.isLit() ? 1.0f : 0.0f)};
}

/// Consecutive instances of one mesh become one run.
void appendRun(std::vector<InstanceRun>& runs, int mesh, int index) {
    // Undoes the packing of meshSlot, so both must use the same kMeshDetailCount.
    const auto kind = static_cast<MeshKind>(mesh / kMeshDetailCount);
    const auto detail = static_cast<MeshDetail>(mesh % kMeshDetailCount);
    // A run grows only if the new index directly follows it. Callers pass the instance array's
    // size before pushing, which keeps indices consecutive.
    if (!runs.empty() && runs.back().mesh == kind && runs.back().detail == detail &&
        runs.back().first + runs.back().count == index) {
        ++runs.back().count;
    } else {
        runs.push_back(InstanceRun{kind, detail, index, 1});
    }
}

/// The radius around its centre that holds each unit mesh (sizes in MeshRenderer.h).
float unitRadius(MeshKind kind) {
    // The values are rounded up, so that culling does not drop a mesh whose corner is just in
    // view: half a unit cube's diagonal is 0.8660, and half a unit square's is 0.7071.
    switch (kind) {
        case MeshKind::Box:
            return 0.867f;
        case MeshKind::Sphere:
        case MeshKind::Ring:
            return 0.5f;
        case MeshKind::Cylinder:
            return 1.119f;
        case MeshKind::Capsule:
            return 1.0f;
        case MeshKind::Cone:
        case MeshKind::Quad:
            return 0.708f;
        case MeshKind::Plane:
            return 7.072f;
    }
    return 1.0f;
}

/// The centre and radius of a sphere holding the instance in world space.
Vec4 boundingSphere(const Mat4& model, MeshKind kind) {
    // The longest of the matrix's three axis columns is the largest scale. A box scaled by 1, 2
    // and 3 gets the radius 0.867 * 3 = 2.601. Taking the maximum of the squares needs one root
    // instead of three.
    const float scale = std::sqrt(
        std::max({glm::dot(Vec3(model[0]), Vec3(model[0])), glm::dot(Vec3(model[1]), Vec3(model[1])),
                  glm::dot(Vec3(model[2]), Vec3(model[2]))}));
    // The translation column is used as the centre, so this relies on meshes centred on their own
    // origin.
    return Vec4(Vec3(model[3]), unitRadius(kind) * scale);
}

/// Whether a sphere lies wholly outside the clip volume of `viewProj` (its six planes, read off the
/// matrix's rows).
bool outside(const Mat4& viewProj, Vec4 sphere) {
    const Vec4 rows[4] = {glm::row(viewProj, 0), glm::row(viewProj, 1), glm::row(viewProj, 2),
                          glm::row(viewProj, 3)};
    const Vec4 p(Vec3(sphere), 1);
    for (int axis = 0; axis < 3; ++axis) {
        for (const float side : {1.0f, -1.0f}) {
            // A point is inside the clip volume while -w <= x, y, z <= w, so the last row plus or
            // minus an axis row gives a plane that is positive inside.
            const Vec4 plane = rows[3] + side * rows[axis];
            // The planes are not normalized; the radius is multiplied by the normal's length
            // instead. For the plane (2, 0, 0, 4) and a sphere of radius 2 at x = -5, the left
            // side is -6 and the right -4, so it is outside.
            if (glm::dot(plane, p) < -sphere.w * glm::length(Vec3(plane))) return true;
        }
    }
    // A sphere near a corner of the volume can pass all six tests and still be out of view, which
    // costs a draw but loses nothing.
    return false;
}

/// Round meshes drawn smaller than these many pixels (or shadow texels) across take their coarse
/// or their medium cut.
constexpr float kCoarseBelow = 32;
// Must stay above kCoarseBelow, or the medium cut is never chosen.
constexpr float kMediumBelow = 64;

// 40 pixels across gives Medium, and exactly 64 gives Full. Kind is the major part of the slot, so
// sorting by slot keeps the cuts of one kind together.
int meshSlot(MeshKind kind, float across) {
    const MeshDetail detail = across < kCoarseBelow   ? MeshDetail::Coarse
                              : across < kMediumBelow ? MeshDetail::Medium
                                                      : MeshDetail::Full;
    return static_cast<int>(kind) * kMeshDetailCount + static_cast<int>(detail);
}

}  // namespace

void FrameBuilder::buildMeshes(const std::vector<MeshRenderer*>& meshes, const MeshView& view) {
    // Clearing keeps the vectors' capacity, so later frames can reuse the memory.
    sortOpaque_.clear();
    sortCasters_.clear();
    sortTransparent_.clear();
    int order = 0;
    for (const MeshRenderer* r : meshes) {
        const Material& m = r->drawnMaterial();
        // A transparent material with no alpha would draw nothing. An opaque one stays, whatever
        // its alpha.
        if (m.color.a <= 0 && m.isTransparent()) continue;
        const MeshInstance instance = instanceOf(*r);
        const Vec4 bounds = boundingSphere(instance.model, r->mesh);
        // Numbers the renderers in input order, to break ties between equal keys when sorting.
        ++order;
        // Casters are tested against the light's volume before the camera test below, because an
        // object off screen can still throw its shadow into view.
        if (view.shadows && r->castShadows && !m.isTransparent() && !outside(view.lightViewProj, bounds)) {
            // The sphere's diameter in shadow texels: radius 1 with texels of 0.05 units is 40
            // across. shadowTexelWorld must not be zero while shadows are on.
            const float texels = 2 * bounds.w / view.shadowTexelWorld;
            sortCasters_.push_back(Keyed{0, meshSlot(r->mesh, texels), order, instance});  // any order
        }
        if (outside(view.viewProj, bounds)) continue;
        const float distance = glm::length(Vec3(bounds) - view.eye);
        // Measured from the sphere's nearest point. Radius 1 at distance 11 with 500 pixels per
        // unit gives 1000 / 10 = 100 pixels. The floor covers an eye inside the sphere, where the
        // difference is zero or negative.
        const float pixels = 2 * bounds.w * view.pixelsPerUnit / std::max(distance - bounds.w, 1e-3f);
        // Opaque near to far, so that what is hidden fails the depth test before it is shaded;
        // transparent far to near, so blending layers correctly.
        Keyed k{m.isTransparent() ? -distance : distance, meshSlot(r->mesh, pixels), order, instance};
        (m.isTransparent() ? sortTransparent_ : sortOpaque_).push_back(k);
    }
    collect(sortOpaque_, opaque, opaqueRuns);
    collect(sortCasters_, casters, casterRuns);
    // std::sort with a full order: no heap buffer, unlike stable_sort.
    std::sort(sortTransparent_.begin(), sortTransparent_.end(), [](const Keyed& a, const Keyed& b) {
        // Depth comes before mesh here, so runs join only where neighbours in depth order share a
        // slot. The order number settles equal keys, which keeps the result the same from frame to
        // frame.
        return a.key != b.key ? a.key < b.key : a.order < b.order;
    });
    transparent.clear();
    transparentRuns.clear();
    for (const Keyed& k : sortTransparent_) {
        appendRun(transparentRuns, k.mesh, static_cast<int>(transparent.size()));
        transparent.push_back(k.instance);
    }
}

// Turns sorted entries into the instance array and its runs, replacing what both held.
void FrameBuilder::collect(std::vector<Keyed>& sorted, std::vector<MeshInstance>& instances,
                           std::vector<InstanceRun>& runs) {
    // Grouped by mesh, so that each is one draw call; by key inside a group.
    std::sort(sorted.begin(), sorted.end(), [](const Keyed& a, const Keyed& b) {
        // The slot wins over distance, so near-to-far holds only within one mesh and detail level;
        // fewer draw calls are preferred to a full depth order.
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.key != b.key ? a.key < b.key : a.order < b.order;
    });
    instances.clear();
    runs.clear();
    for (const Keyed& k : sorted) {
        appendRun(runs, k.mesh, static_cast<int>(instances.size()));
        instances.push_back(k.instance);
    }
}

void FrameBuilder::buildSprites(const std::vector<LineRenderer*>& lines,
                                const std::vector<TrailRenderer*>& trails,
                                const std::vector<ParticleSystem*>& particles,
                                const std::vector<TextMesh*>& texts, Vec3 eye, Vec3 right, Vec3 up,
                                float pixelsPerUnit) {
    // Quads are appended without sorting by depth, so the order of the loops below is their order
    // in the batches.
    alphaSprites.clear();
    additiveSprites.clear();
    for (const LineRenderer* l : lines) addLine(*l, eye, pixelsPerUnit);
    for (const TrailRenderer* t : trails) addTrail(*t, eye, pixelsPerUnit);
    for (const TextMesh* t : texts) addText(*t, right, up);
    for (const ParticleSystem* p : particles) addParticles(*p, right, up);
}

void FrameBuilder::addLine(const LineRenderer& line, Vec3 eye, float pixelsPerUnit) {
    const int n = line.positionCount();
    if (n < 2) return;
    const Color tint = line.drawnMaterial().color;
    points_.clear();
    widths_.clear();
    colors_.clear();
    // A closed line repeats its first point at the end: 4 points become 5, with t at 0, 0.25, 0.5,
    // 0.75 and 1. The repeated point takes the end width and colour.
    const int total = line.loop ? n + 1 : n;
    for (int i = 0; i < total; ++i) {
        // total is at least 2 after the check above, so the divisor is not zero.
        const float t = static_cast<float>(i) / static_cast<float>(total - 1);
        points_.push_back(line.worldPosition(i % n));
        widths_.push_back(line.startWidth + (line.endWidth - line.startWidth) * t);
        colors_.push_back(mul(tint, lerp(line.startColor, line.endColor, t)));
    }
    addRibbon(eye, pixelsPerUnit);
}

void FrameBuilder::addTrail(const TrailRenderer& trail, Vec3 eye, float pixelsPerUnit) {
    const int n = trail.pointCount();
    // One recorded point is enough to go on, since the head may supply the second; addRibbon drops
    // what is still a single point.
    if (n < 1) return;
    const Color tint = trail.drawnMaterial().color;
    points_.clear();
    widths_.clear();
    colors_.clear();
    // Keeps the division below defined for a trail time of zero.
    const float life = std::max(trail.time, 1e-4f);
    auto add = [&](Vec3 p, float age) {
        // Age 0 gives the start width and colour, and an age of `life` or more the end ones; with
        // a life of 2, age 0.5 gives 0.25.
        const float t = std::clamp(age / life, 0.0f, 1.0f);
        points_.push_back(p);
        widths_.push_back(trail.startWidth + (trail.endWidth - trail.startWidth) * t);
        colors_.push_back(mul(tint, lerp(trail.startColor, trail.endColor, t)));
    };
    for (int i = 0; i < n; ++i) add(trail.point(i), trail.pointAge(i));
    // The head follows the object between recorded points.
    if (trail.emitting) {
        const Vec3 head = trail.transform().position();
        // A head on top of the last point would add a segment with no length and so no direction.
        if (glm::length(head - points_.back()) > 1e-4f) add(head, 0);
    }
    addRibbon(eye, pixelsPerUnit);
}

// Expects points_, widths_ and colors_ to have equal lengths and changes the last two in place, so
// callers refill them for each ribbon.
void FrameBuilder::addRibbon(Vec3 eye, float pixelsPerUnit) {
    const int n = static_cast<int>(points_.size());
    if (n < 2) return;
    // With one sample per pixel a thinner strip would break into dots: it is widened to a pixel
    // and made as much fainter, which covers the pixels as it would on average.
    for (int i = 0; i < n; ++i) {
        const auto at = static_cast<size_t>(i);
        // The world size of a pixel at this point's distance: 20 units away with 500 pixels per
        // unit it is 0.04. A width of 0.01 then becomes 0.04 with a quarter of its alpha.
        const float pixel = glm::length(points_[at] - eye) / pixelsPerUnit;
        if (widths_[at] < pixel) {
            colors_[at].a *= widths_[at] / pixel;
            widths_[at] = pixel;
        }
    }
    Vec3 prevSide(0);
    Vec3 lastSide(0, 1, 0);
    for (int i = 0; i < n; ++i) {
        // The direction at a point runs from its predecessor to its successor, and at the ends
        // along the single segment. Neighbouring quads share this point's side vector, so they
        // meet without a gap.
        const Vec3 a = points_[static_cast<size_t>(std::max(i - 1, 0))];
        const Vec3 b = points_[static_cast<size_t>(std::min(i + 1, n - 1))];
        // Perpendicular to both the strip and the view, which turns the strip's face to the eye.
        Vec3 side = glm::cross(b - a, eye - points_[static_cast<size_t>(i)]);
        const float len = glm::length(side);
        // The cross product vanishes where points coincide or the strip runs straight at the eye;
        // the previous direction, or at the start the y axis, stands in.
        side = len > 1e-6f ? side / len : lastSide;
        lastSide = side;
        side *= widths_[static_cast<size_t>(i)] * 0.5f;
        if (i > 0) {
            const Vec3 p0 = points_[static_cast<size_t>(i - 1)], p1 = points_[static_cast<size_t>(i)];
            // The corners go round the quad in the order of the uvs below: u runs along the strip
            // and v across it.
            const Vec3 corners[4] = {p0 - prevSide, p1 - side, p1 + side, p0 + prevSide};
            const Vec2 uvs[4] = {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};
            // One colour per quad: the average of its ends (lines fade smoothly enough at this density).
            const Color c = lerp(colors_[static_cast<size_t>(i - 1)], colors_[static_cast<size_t>(i)], 0.5f);
            alphaSprites.addQuad(corners, uvs, c, SpriteMode::Solid);
        }
        prevSide = side;
    }
}

void FrameBuilder::addParticles(const ParticleSystem& system, Vec3 right, Vec3 up) {
    SpriteBatch& batch = system.blend == ParticleBlend::Additive ? additiveSprites : alphaSprites;
    const SpriteMode mode = system.particleShape == ParticleShape::Soft   ? SpriteMode::Soft
                            : system.particleShape == ParticleShape::Disc ? SpriteMode::Disc
                                                                          : SpriteMode::Solid;
    // Coordinates run from -1 to 1 with 0 in the middle of the particle, unlike the 0 to 1 of
    // ribbons.
    const Vec2 uvs[4] = {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)};
    for (const ParticleSystem::Particle& p : system.particles()) {
        const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        // Half the side, because the corners lie on both sides of the centre. Size 2 with
        // sizeOverLife (1, 0) gives 0.5 at half the lifetime.
        const float half =
            0.5f * p.size * (system.sizeOverLife.x + (system.sizeOverLife.y - system.sizeOverLife.x) * t);
        // Starts from white, so a new particle shows its own colour and an old one that colour
        // times endColor.
        const Color c = mul(p.color, lerp(Color{1, 1, 1, 1}, system.endColor, t));
        const float a = glm::radians(p.rotation);
        // Rotates the two billboard axes together in their own plane, so they stay perpendicular:
        // at 90 degrees r points along up and u against right.
        const Vec3 r = (right * std::cos(a) + up * std::sin(a)) * half;
        const Vec3 u = (up * std::cos(a) - right * std::sin(a)) * half;
        const Vec3 centre = system.worldPosition(p);
        const Vec3 corners[4] = {centre - r - u, centre + r - u, centre + r + u, centre - r + u};
        batch.addQuad(corners, uvs, c, mode);
    }
}

void FrameBuilder::addText(const TextMesh& text, Vec3 right, Vec3 up) {
    const Font& font = Font::get();
    // In a box of zero size the anchor decides which part of the text block sits on the object's
    // origin. Zero quads covers empty text and a font that failed to load.
    if (font.layout(text.text, text.size, Vec2(0), text.anchor, false, glyphs_) == 0) return;
    const Mat4& toWorld = text.transform().localToWorld();
    const Vec3 origin = text.transform().position();
    const Vec3 scale = text.transform().lossyScale();
    auto place = [&](Vec2 p) {
        // A billboard takes only position and scale from the object and ignores its rotation;
        // other text goes through the full matrix.
        if (text.billboard) return origin + right * (p.x * scale.x) + up * (p.y * scale.y);
        return Vec3(toWorld * Vec4(p.x, p.y, 0, 1));
    };
    // Converts ems to the atlas's 0 to 1 range, where the edge is at one half. With a distance
    // range of 0.125, a width of 0.05 gives 0.2. The cap stays short of 0.5, where the outline
    // would reach the zero that fills the empty atlas.
    const float outline =
        text.outlineWidth > 0 ? std::min(text.outlineWidth / font.distanceRangeEm() * 0.5f, 0.45f) : 0.0f;
    const Color outlineColor = text.outlineWidth > 0 ? text.outlineColor : Color{0, 0, 0, 0};
    for (const GlyphQuad& g : glyphs_) {
        const Vec3 corners[4] = {place(g.min), place(Vec2(g.max.x, g.min.y)), place(g.max),
                                 place(Vec2(g.min.x, g.max.y))};
        const Vec2 uvs[4] = {g.uvMin, Vec2(g.uvMax.x, g.uvMin.y), g.uvMax, Vec2(g.uvMin.x, g.uvMax.y)};
        alphaSprites.addQuad(corners, uvs, text.color, SpriteMode::Text, Vec4(0, outline, 0, 0),
                             outlineColor);
    }
}

}  // namespace engine
