#pragma once
/// The CPU half of a rendered frame: turns the registered components into
/// instance runs for the GPU (grouped by mesh so each kind is one draw call,
/// transparent ones sorted far to near) and into sprite batches for lines,
/// trails, particles and world text. Keeps its buffers between frames, so a
/// steady scene allocates nothing.

#include <vector>

#include "engine/render/Font.h"
#include "engine/render/GlDevice.h"
#include "engine/render/SpriteBatch.h"

namespace engine {

class MeshRenderer;
class LineRenderer;
class TrailRenderer;
class ParticleSystem;
class TextMesh;
class Camera;

class FrameBuilder {
  public:
    void buildMeshes(const std::vector<MeshRenderer*>& meshes, Vec3 eye);
    /// `right` and `up` are the camera's world axes (for camera-facing ribbons and billboards).
    void buildSprites(const std::vector<LineRenderer*>& lines, const std::vector<TrailRenderer*>& trails,
                      const std::vector<ParticleSystem*>& particles, const std::vector<TextMesh*>& texts,
                      Vec3 eye, Vec3 right, Vec3 up);

    std::vector<MeshInstance> opaque;
    std::vector<InstanceRun> opaqueRuns;
    std::vector<InstanceRun> shadowRuns;  ///< over `opaque`: the instances that cast shadows
    std::vector<MeshInstance> transparent;
    std::vector<InstanceRun> transparentRuns;
    SpriteBatch alphaSprites;
    SpriteBatch additiveSprites;

  private:
    struct Keyed {
        float key;
        int mesh;
        int order;  ///< registration order: equal keys keep it, so frames are reproducible
        MeshInstance instance;
    };
    /// A camera-facing strip through `points_` with `widths_` and `colors_` per point.
    void addRibbon(Vec3 eye);
    void addLine(const LineRenderer& line, Vec3 eye);
    void addTrail(const TrailRenderer& trail, Vec3 eye);
    void addParticles(const ParticleSystem& system, Vec3 right, Vec3 up);
    void addText(const TextMesh& text, Vec3 right, Vec3 up);

    std::vector<Keyed> sortOpaque_;
    std::vector<Keyed> sortTransparent_;
    std::vector<Vec3> points_;
    std::vector<float> widths_;
    std::vector<Color> colors_;
    std::vector<GlyphQuad> glyphs_;
};

}  // namespace engine
