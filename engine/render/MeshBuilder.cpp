/*
 * Builds each unit mesh as an indexed triangle list. Round solids are swept about Y by lathe from
 * a profile of radius and height, with cap closing flat ends, while the other shapes place their
 * quads directly. All triangles pass through Builder, which turns them to face outward and merges
 * equal corners, so the shape functions may list corners in either turning direction. take() moves
 * the mesh out and therefore comes last.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Math.h"

namespace engine {

namespace {

/// How many segments go around round shapes, and how many steps along a sphere's or capsule's
/// arcs: low-poly, still reads as round.
struct Cuts {
    int around;
    int sphereRings;
    int capsuleArc;
};
// A sphere has 2 * around * (sphereRings - 1) triangles, as the bands at the poles keep one
// triangle per segment: 196, 100 and 48 for the three levels.
constexpr Cuts kFullCuts{14, 8, 4};
constexpr Cuts kMediumCuts{10, 6, 3};
constexpr Cuts kCoarseCuts{8, 4, 2};

class Builder {
  public:
    /// `outward(p)` gives a direction pointing out of the surface near p; it decides the winding.
    explicit Builder(std::function<Vec3(Vec3)> outward) : outward_(std::move(outward)) {}

    // The length of n is twice the triangle's area, so the limit drops slivers that have no usable
    // normal. Only the sign of the dot product counts, so outward_ need not return a unit vector.
    void tri(MeshVertex a, MeshVertex b, MeshVertex c) {
        const Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::dot(n, n) < 1e-12f) return;  // degenerate (a pole of a sphere)
        const Vec3 centre = (a.position + b.position + c.position) / 3.0f;
        if (glm::dot(n, outward_(centre)) < 0) std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), {indexOf(a), indexOf(b), indexOf(c)});
    }
    // The corners must go around the edge in order, as the split runs from a to c. Each half is
    // wound and tested on its own, so where two corners meet in a point, only one half is dropped.
    void quad(MeshVertex a, MeshVertex b, MeshVertex c, MeshVertex d) {
        tri(a, b, c);
        tri(a, c, d);
    }
    MeshData take() { return std::move(mesh_); }

  private:
    /// Triangles share their equal corners: shading takes its normal from the screen-space slope of
    /// the position, not from the vertex, so the look is the same and each corner is transformed once.
    std::uint16_t indexOf(const MeshVertex& v) {
        // The comparison is exact, so neighbouring faces share a corner only if they compute it
        // with the same arithmetic, as lathe does for the end of one segment and the start of the
        // next.
        const auto same = [&](const MeshVertex& w) { return w.position == v.position && w.uv == v.uv; };
        const auto found = std::find_if(mesh_.vertices.begin(), mesh_.vertices.end(), same);
        if (found != mesh_.vertices.end()) return static_cast<std::uint16_t>(found - mesh_.vertices.begin());
        mesh_.vertices.push_back(v);
        // The cast needs meshes under 65536 vertices; the full capsule, with 10 profile points and
        // 15 columns, stays within 150.
        return static_cast<std::uint16_t>(mesh_.vertices.size() - 1);
    }

    std::function<Vec3(Vec3)> outward_;
    MeshData mesh_;
};

// Valid for convex shapes around the origin, where the position itself points outward.
Vec3 fromCentre(Vec3 p) { return p; }

// Angle 0 lies on +Z and a quarter turn on +X.
Vec3 ringPoint(float angle, float radius, float y) {
    return Vec3(std::sin(angle) * radius, y, std::cos(angle) * radius);
}

MeshData box() {
    Builder b(fromCentre);
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign = -1; sign <= 1; sign += 2) {
            // n picks the face and u, v the next two axes in cyclic order: axis 0 with sign 1 puts
            // corner(0, 0) at (0.5, -0.5, -0.5).
            Vec3 n(0), u(0), v(0);
            n[axis] = static_cast<float>(sign);
            u[(axis + 1) % 3] = 1;
            v[(axis + 2) % 3] = 1;
            auto corner = [&](float s, float t) {
                return MeshVertex{n * 0.5f + u * (s - 0.5f) + v * (t - 0.5f), Vec2(s, t)};
            };
            b.quad(corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 1));
        }
    }
    return b.take();
}

/// A surface of revolution about Y through `profile` points (radius, y), bottom to top.
void lathe(Builder& b, const std::vector<Vec2>& profile, int segments) {
    for (size_t r = 0; r + 1 < profile.size(); ++r) {
        // V advances evenly per profile point, not by length: on the full capsule the straight
        // middle, half the height, gets only V 4/9 to 5/9.
        const float v0 = static_cast<float>(r) / (profile.size() - 1);
        const float v1 = static_cast<float>(r + 1) / (profile.size() - 1);
        for (int s = 0; s < segments; ++s) {
            const float a0 = 2 * kPi * s / segments, a1 = 2 * kPi * (s + 1) / segments;
            // The last segment ends at U = 1 instead of returning to 0, so the seam has its own
            // vertices and the texture does not run backwards across it.
            const float u0 = static_cast<float>(s) / segments, u1 = static_cast<float>(s + 1) / segments;
            b.quad({ringPoint(a0, profile[r].x, profile[r].y), Vec2(u0, v0)},
                   {ringPoint(a1, profile[r].x, profile[r].y), Vec2(u1, v0)},
                   {ringPoint(a1, profile[r + 1].x, profile[r + 1].y), Vec2(u1, v1)},
                   {ringPoint(a0, profile[r + 1].x, profile[r + 1].y), Vec2(u0, v1)});
        }
    }
}

void cap(Builder& b, float radius, float y, int segments) {
    for (int s = 0; s < segments; ++s) {
        const float a0 = 2 * kPi * s / segments, a1 = 2 * kPi * (s + 1) / segments;
        // Maps the rim to the circle inscribed in the texture: angle 0 gives (0.5, 1).
        auto uv = [](float a) { return Vec2(0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)); };
        b.tri({Vec3(0, y, 0), Vec2(0.5f)}, {ringPoint(a0, radius, y), uv(a0)},
              {ringPoint(a1, radius, y), uv(a1)});
    }
}

// Returns steps + 1 points, both ends included; steps must be at least 1.
std::vector<Vec2> arc(Vec2 centre, float radius, float fromAngle, float toAngle, int steps) {
    std::vector<Vec2> points;
    for (int i = 0; i <= steps; ++i) {
        const float a = fromAngle + (toAngle - fromAngle) * i / steps;
        points.emplace_back(centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius);
    }
    return points;
}

MeshData sphere(const Cuts& cuts) {
    Builder b(fromCentre);
    lathe(b, arc(Vec2(0), 0.5f, -kPi / 2, kPi / 2, cuts.sphereRings), cuts.around);
    return b.take();
}

MeshData cylinder(const Cuts& cuts) {
    Builder b(fromCentre);
    lathe(b, {Vec2(0.5f, -1), Vec2(0.5f, 1)}, cuts.around);
    cap(b, 0.5f, -1, cuts.around);
    cap(b, 0.5f, 1, cuts.around);
    return b.take();
}

MeshData capsule(const Cuts& cuts) {
    // Outward from the nearest point of the axis segment, so the flat middle winds right too.
    Builder b([](Vec3 p) { return p - Vec3(0, std::clamp(p.y, -0.5f, 0.5f), 0); });
    std::vector<Vec2> profile = arc(Vec2(0, -0.5f), 0.5f, -kPi / 2, 0, cuts.capsuleArc);
    const std::vector<Vec2> top = arc(Vec2(0, 0.5f), 0.5f, 0, kPi / 2, cuts.capsuleArc);
    // Both arcs keep their equator point, and the band between these two points is the straight
    // side.
    profile.insert(profile.end(), top.begin(), top.end());
    lathe(b, profile, cuts.around);
    return b.take();
}

MeshData cone(const Cuts& cuts) {
    // The reference point lies inside the cone, so directions from it leave through both the slope
    // and the base.
    Builder b([](Vec3 p) { return p - Vec3(0, -0.25f, 0); });
    lathe(b, {Vec2(0.5f, -0.5f), Vec2(0.0f, 0.5f)}, cuts.around);
    cap(b, 0.5f, -0.5f, cuts.around);
    return b.take();
}

MeshData quad() {
    Builder b([](Vec3) { return Vec3(0, 0, -1); });
    b.quad({Vec3(-0.5f, -0.5f, 0), Vec2(0, 0)}, {Vec3(0.5f, -0.5f, 0), Vec2(1, 0)},
           {Vec3(0.5f, 0.5f, 0), Vec2(1, 1)}, {Vec3(-0.5f, 0.5f, 0), Vec2(0, 1)});
    MeshData m = b.take();
    // Set after take(), as Builder leaves the flag false.
    m.doubleSided = true;
    return m;
}

MeshData ring(const Cuts& cuts) {
    Builder b([](Vec3) { return Vec3(0, 1, 0); });
    // A thin band: twice the cuts of a solid shape to look as round.
    const int segments = 2 * cuts.around;
    constexpr float outer = 0.5f, inner = 0.35f;
    for (int s = 0; s < segments; ++s) {
        const float a0 = 2 * kPi * s / segments, a1 = 2 * kPi * (s + 1) / segments;
        const float u0 = static_cast<float>(s) / segments, u1 = static_cast<float>(s + 1) / segments;
        b.quad({ringPoint(a0, inner, 0), Vec2(u0, 0)}, {ringPoint(a1, inner, 0), Vec2(u1, 0)},
               {ringPoint(a1, outer, 0), Vec2(u1, 1)}, {ringPoint(a0, outer, 0), Vec2(u0, 1)});
    }
    MeshData m = b.take();
    m.doubleSided = true;
    return m;
}

MeshData plane() {
    Builder b([](Vec3) { return Vec3(0, 1, 0); });
    b.quad({Vec3(-5, 0, -5), Vec2(0, 0)}, {Vec3(5, 0, -5), Vec2(1, 0)}, {Vec3(5, 0, 5), Vec2(1, 1)},
           {Vec3(-5, 0, 5), Vec2(0, 1)});
    MeshData m = b.take();
    m.doubleSided = true;
    return m;
}

}  // namespace

MeshData buildMesh(MeshKind kind, MeshDetail detail) {
    const Cuts& cuts = detail == MeshDetail::Coarse   ? kCoarseCuts
                       : detail == MeshDetail::Medium ? kMediumCuts
                                                      : kFullCuts;
    switch (kind) {
        case MeshKind::Box:
            return box();
        case MeshKind::Sphere:
            return sphere(cuts);
        case MeshKind::Cylinder:
            return cylinder(cuts);
        case MeshKind::Capsule:
            return capsule(cuts);
        case MeshKind::Cone:
            return cone(cuts);
        case MeshKind::Quad:
            return quad();
        case MeshKind::Ring:
            return ring(cuts);
        case MeshKind::Plane:
            return plane();
    }
    // Reached only by a value outside the enum, which gets a box.
    return box();
}

}  // namespace engine
