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

MeshData buildMesh(MeshKind kind);

}  // namespace engine
