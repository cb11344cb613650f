#pragma once
/// The OpenGL backend of the renderer: every GL call of the engine is in
/// GlDevice.cpp. It owns the shaders, the unit meshes, the game image (a
/// texture with its depth buffer, drawn into directly: no multisampling, whose
/// resolve would copy every pixel once more), the shadow map and the
/// atlases, and draws what the renderer prepared on the CPU. Needs a current
/// context (made by Window); GPU objects are freed only while it lives.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/ScreenFit.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PixelBuffer.h"
#include "engine/render/SceneEnvironment.h"
#include "engine/render/SpriteBatch.h"

namespace engine {

/// One mesh instance as the mesh shader reads it.
struct MeshInstance {
    Mat4 model;
    Vec4 color;
    Vec4 color2;
    Vec4 uvScaleOffset;
    Vec4 params;  ///< x pattern, y emission, z receives shadows, w lit
};

/// A run of instances drawn with one call.
struct InstanceRun {
    MeshKind mesh;
    MeshDetail detail;
    int first;
    int count;
};

enum class SpriteBlend { Alpha, Additive };

/// Per-frame shading inputs.
struct FrameLighting {
    Mat4 viewProj{1};
    Vec3 eye{0};
    Vec3 sunDir{0, -1, 0};
    Vec3 sunColor{1};
    EnvironmentSettings env;
    bool shadows = false;
    float shadowStrength = 0;
    Mat4 shadowMatrix{1};  ///< world to shadow-map [0, 1] coordinates
    float shadowTexelWorld = 0.05f;
};

class GlDevice {
  public:
    /// Compiles everything; returns nullptr with `error` set on failure.
    static std::unique_ptr<GlDevice> create(bool gles, std::weak_ptr<const char> context, std::string& error);
    ~GlDevice();
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    /// Starts a frame of the game image at `width` x `height`; resets the draw-call count. With
    /// `intoDrawable` the image is the default framebuffer itself (already that size, with a depth
    /// buffer: the page's canvas, which the browser scales onto the screen), else a target of its own.
    void beginFrame(int width, int height, bool intoDrawable);
    int drawCalls() const { return drawCalls_; }

    void beginShadowPass(int size);
    void drawShadowCasters(const std::vector<MeshInstance>& instances, const std::vector<InstanceRun>& runs,
                           const Mat4& lightViewProj);
    /// Back to the game image after the shadow pass.
    void beginMainPass(Color clear);
    void drawSky(const FrameLighting& light, const Mat4& invViewProj);
    void drawMeshes(const std::vector<MeshInstance>& instances, const std::vector<InstanceRun>& runs,
                    const FrameLighting& light, bool transparent);
    /// World-space sprites with depth test (fog as in `light`), or screen overlays
    /// (`overlay`: no depth, clip ranges as scissor, no fog).
    void drawSprites(const SpriteBatch& batch, const Mat4& viewProj, SpriteBlend blend,
                     const FrameLighting* light, bool overlay);
    /// Scales the image of its own target into `viewport` of the default framebuffer (bars black).
    void present(int drawableW, int drawableH, PixelRect viewport);
    /// After present, or after the main pass of an image drawn into the drawable: screen overlays
    /// go into `viewport` of the default framebuffer, their clip rectangles (in game pixels of a
    /// game `gameWidth` wide) scaled to it. Until the next frame.
    void beginWindowOverlays(PixelRect viewport, int gameWidth);
    [[nodiscard]] bool readPixels(PixelBuffer& out);
    /// Waits until the GPU has done everything asked of it so far (pass timing).
    void finish();
    bool hasFrame() const { return width_ > 0; }

  private:
    GlDevice() = default;
    [[nodiscard]] bool init(bool gles, std::string& error);
    void makeTargets(int width, int height);
    void freeTargets();
    void bindInstances(int first);
    void uploadInstances(const std::vector<MeshInstance>& instances);
    /// Draws each run of the uploaded instances with its mesh; the program is already bound.
    void drawInstanceRuns(const std::vector<InstanceRun>& runs);
    void uploadSprites(const SpriteBatch& batch);
    /// Makes the shadow map drawn this frame the meshes' texture before the main pass is cleared.
    /// Mesa's llvmpipe, at the first draw that samples a texture drawn into earlier in the frame,
    /// ends the scene it is binning and waits for all drawing queued so far; were that the main
    /// pass's first mesh, the clear would be drawn as a scene of its own, and waited for too.
    void bindShadowMapForSampling();

    struct MeshBuffers {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        bool doubleSided = false;
    };

    std::weak_ptr<const char> context_;
    /// Each mesh kind at each detail: [kind * kMeshDetailCount + detail].
    std::array<MeshBuffers, kMeshKindCount * kMeshDetailCount> meshes_{};
    unsigned meshProgram_ = 0, unshadowedMeshProgram_ = 0;  ///< the second for transparent meshes
    unsigned shadowProgram_ = 0, skyProgram_ = 0, spriteProgram_ = 0;
    unsigned instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    unsigned spriteVao_ = 0, spriteVbo_ = 0, spriteIbo_ = 0, emptyVao_ = 0;
    size_t spriteVertexCapacity_ = 0;
    int spriteQuadIndices_ = 0;
    unsigned fontTexture_ = 0, iconTexture_ = 0;
    unsigned imageFbo_ = 0, imageColor_ = 0, depth_ = 0;
    unsigned mainTarget_ = 0;  ///< the framebuffer the frame's image is drawn into (0: the drawable)
    unsigned shadowFbo_ = 0, shadowDepth_ = 0;
    int shadowSize_ = 0;
    bool shadowDrawn_ = false;  ///< a shadow pass was drawn in this frame
    int width_ = 0, height_ = 0;
    int drawCalls_ = 0;
    /// Game pixels to target pixels for overlay clip rectangles: x * scale + x0.
    float clipScale_ = 1;
    int clipX_ = 0, clipY_ = 0;
};

}  // namespace engine
