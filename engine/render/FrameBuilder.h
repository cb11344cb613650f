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

/// What the camera and the sun's shadow map see: meshes wholly outside a view are left out of
/// its pass, and a round mesh only a few pixels (or shadow texels) across gets its coarse detail.
struct MeshView {
    Vec3 eye{0};
    Mat4 viewProj{1};
    /// Screen pixels one world unit covers at distance 1 in front of the camera.
    float pixelsPerUnit = 1000;
    bool shadows = false;
    Mat4 lightViewProj{1};
    float shadowTexelWorld = 0.1f;
};

class FrameBuilder {
  public:
    void buildMeshes(const std::vector<MeshRenderer*>& meshes, const MeshView& view);
    /// `right` and `up` are the camera's world axes (for camera-facing ribbons and billboards);
    /// `pixelsPerUnit` as in MeshView (lines thinner than a pixel are drawn a pixel wide, fainter).
    void buildSprites(const std::vector<LineRenderer*>& lines, const std::vector<TrailRenderer*>& trails,
                      const std::vector<ParticleSystem*>& particles, const std::vector<TextMesh*>& texts,
                      Vec3 eye, Vec3 right, Vec3 up, float pixelsPerUnit);

    std::vector<MeshInstance> opaque;
    std::vector<InstanceRun> opaqueRuns;
    std::vector<MeshInstance> casters;  ///< opaque shadow casters inside the shadow map's view
    std::vector<InstanceRun> casterRuns;
    std::vector<MeshInstance> transparent;
    std::vector<InstanceRun> transparentRuns;
    SpriteBatch alphaSprites;
    SpriteBatch additiveSprites;

  private:
    struct Keyed {
        float key;
        int mesh;   ///< kind * kMeshDetailCount + detail
        int order;  ///< registration order: equal keys keep it, so frames are reproducible
        MeshInstance instance;
    };
    /// Sorted by mesh, then key, then order, into instances and their runs.
    static void collect(std::vector<Keyed>& sorted, std::vector<MeshInstance>& instances,
                        std::vector<InstanceRun>& runs);
    /// A camera-facing strip through `points_` with `widths_` and `colors_` per point.
    void addRibbon(Vec3 eye, float pixelsPerUnit);
    void addLine(const LineRenderer& line, Vec3 eye, float pixelsPerUnit);
    void addTrail(const TrailRenderer& trail, Vec3 eye, float pixelsPerUnit);
    void addParticles(const ParticleSystem& system, Vec3 right, Vec3 up);
    void addText(const TextMesh& text, Vec3 right, Vec3 up);

    std::vector<Keyed> sortOpaque_;
    std::vector<Keyed> sortCasters_;
    std::vector<Keyed> sortTransparent_;
    std::vector<Vec3> points_;
    std::vector<float> widths_;
    std::vector<Color> colors_;
    std::vector<GlyphQuad> glyphs_;
};

}  // namespace engine
