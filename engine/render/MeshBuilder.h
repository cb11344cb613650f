#pragma once
/// The procedural unit meshes of MeshRenderer (sizes there), built on the CPU.
/// Every triangle is wound so that (b - a) x (c - a) points out of the
/// surface (see Projection.h for what that means on screen).

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

struct MeshVertex {
    Vec3 position;
    Vec2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
    /// Open surfaces (quad, ring, plane) are drawn from both sides.
    bool doubleSided = false;
};

/// How finely a round mesh (sphere, cylinder, capsule, cone, ring) is cut. Medium, for what is
/// drawn a few dozen pixels (or shadow texels) across, has about half the triangles of Full and
/// Coarse, for what is smaller still, about a quarter; each looks the same as Full at its size.
/// Boxes, quads and planes are the same in all three.
enum class MeshDetail { Full, Medium, Coarse };
inline constexpr int kMeshDetailCount = 3;

MeshData buildMesh(MeshKind kind, MeshDetail detail = MeshDetail::Full);

}  // namespace engine
