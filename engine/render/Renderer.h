#pragma once
/// The renderer service: draws the world through the main camera into the game
/// image at the rendering resolution (Screen; in a window at most the size the
/// window shows it at, and lower while frames run slow), scales it into the
/// window with letterboxing, then draws the overlays (UI) over it at the
/// window's resolution. Offscreen the overlays go into the game image. In the
/// page (Window::scalesDrawableToScreen) the image and its overlays are drawn
/// straight into the canvas at the image's size, and the browser scales it.
///
/// When it draws: in afterLateUpdate, when a Window service exists (the app
/// installs it). Without one (headless tests, `--headless`) it draws nothing
/// and needs no GL; particle systems and trails are still advanced (in
/// afterUpdate) so game logic behaves the same with or without a window.
///
/// Look: one directional sun with a soft shadow map fitted to what the camera
/// sees, hemisphere ambient, sky gradient, linear distance fog; flat-shaded
/// meshes, lines at least a pixel wide. Meshes of the same kind, detail and
/// shader are drawn instanced in one call, so a stage takes a few dozen draw
/// calls whatever its object count; meshes outside the camera's view (or, for
/// shadows, the shadow map's) are left out, and round meshes only a few dozen
/// pixels across take their coarse cut.
///
/// Cost (the software rasteriser of phones' browsers and CI is the measure):
/// the game image has one sample per pixel and is drawn into directly, no
/// copy of it is made offscreen or in the page, and in a desktop window it is
/// copied once, scaled, into the window.
///
/// Components register themselves (onEnable / onDisable); the lists hold raw
/// pointers only between those two calls. Meshes, lines, trails, particle
/// systems and world texts are added and removed in constant time (the draw
/// order among equals is not kept); cameras, lights and environments keep
/// their registration order, since the first one registered wins. Overlays are the engine's services
/// that implement OverlayPass (the UI), found each frame.

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Service.h"
#include "engine/render/PixelBuffer.h"
#include "engine/render/ResolutionScaler.h"
#include "engine/render/SpriteBatch.h"

namespace engine {

class Engine;
class Camera;
class MeshRenderer;
class LineRenderer;
class TrailRenderer;
class ParticleSystem;
class TextMesh;
class Light;
class SceneEnvironment;
class GlDevice;
class FrameBuilder;
class Window;
struct FrameLighting;

struct RenderStats {
    int drawCalls = 0;
    int meshInstances = 0;
    int spriteQuads = 0;
    bool drewFrame = false;
    /// The game image's size: the rendering resolution, or less in a window (ResolutionScaler).
    int imageWidth = 0;
    int imageHeight = 0;
    /// Wall-clock milliseconds of each pass, only while pass timing is on (Renderer::setPassTiming):
    /// the shadow map, the main pass (sky, meshes, sprites, overlays) and the copies after it.
    double shadowMs = 0;
    double mainMs = 0;
    double copyMs = 0;
};

class Renderer : public Service {
  public:
    explicit Renderer(Engine& engine);
    ~Renderer() override;
    int order() const override { return 1000; }

    void afterUpdate() override;
    void afterLateUpdate() override;

    /// Draws one frame now, if there is a window (afterLateUpdate calls it).
    void render();
    /// With false, frames are no longer drawn on their own and the owner calls
    /// render() when it wants an image (offscreen screenshot runs, where
    /// drawing every frame only costs time). Simulation is unaffected.
    void setDrawEveryFrame(bool on) { drawEveryFrame_ = on; }
    /// With true, each pass waits for the GPU to finish before the next one starts and its time goes
    /// into stats() (benches: the breakdown costs the overlap of CPU and GPU work, so frames are slower).
    void setPassTiming(bool on) { passTiming_ = on; }
    /// Waits until the GPU has drawn everything asked of it so far (benches timing whole frames:
    /// without it a frame's time would end before its pixels are made). No-op without a GPU.
    void finish();
    /// The real time between the last two frames as the app's loop measured it, in seconds (windowed
    /// and browser runs). Drawing into a window, the renderer lowers the game image's resolution
    /// while frames run slow and raises it again when they are fast (ResolutionScaler), never above
    /// the rendering resolution nor above the size the window shows the game at; the screen
    /// overlays (UI) are drawn at the window's own resolution (in the page, into the image: its
    /// canvas is the image). Runs that never call it (headless,
    /// screenshots, replays at a fixed frame time) always draw the full image.
    void setMeasuredFrameTime(float seconds) { measuredFrame_ = seconds; }
    /// True once a GL context was found and set up.
    bool hasGpu() const { return device_ != nullptr; }
    const RenderStats& stats() const { return stats_; }

    /// The last drawn game image (at the rendering resolution). False when nothing was drawn yet.
    [[nodiscard]] bool readPixels(PixelBuffer& out);
    /// readPixels then a PNG file. "" on success, else the error.
    [[nodiscard]] std::string writeScreenshot(const std::string& pngPath);

    // ---- called by the components ----
    void add(Camera* c) { addTo(cameras_, c); }
    void remove(Camera* c) { removeFrom(cameras_, c); }
    void add(MeshRenderer* m);
    void remove(MeshRenderer* m);
    void add(LineRenderer* l);
    void remove(LineRenderer* l);
    void add(TrailRenderer* t);
    void remove(TrailRenderer* t);
    void add(ParticleSystem* p);
    void remove(ParticleSystem* p);
    void add(TextMesh* t);
    void remove(TextMesh* t);
    void add(Light* l) { addTo(lights_, l); }
    void remove(Light* l) { removeFrom(lights_, l); }
    void add(SceneEnvironment* e) { addTo(environments_, e); }
    void remove(SceneEnvironment* e) { removeFrom(environments_, e); }

    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<MeshRenderer*>& meshes() const { return meshes_; }
    const std::vector<LineRenderer*>& lines() const { return lines_; }
    const std::vector<TrailRenderer*>& trails() const { return trails_; }
    const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
    const std::vector<TextMesh*>& texts() const { return texts_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<SceneEnvironment*>& environments() const { return environments_; }

  private:
    template <class T>
    static void addTo(std::vector<T*>& v, T* item) {
        for (T* e : v)
            if (e == item) return;
        v.push_back(item);
    }
    template <class T>
    static void removeFrom(std::vector<T*>& v, T* item) {
        // Order-keeping: the first registered camera or light wins, as in creation order.
        std::erase(v, item);
    }
    /// Constant-time add and remove through the item's RenderListSlot.
    template <class T>
    static void addSlotted(std::vector<T*>& v, T* item) {
        if (item->renderSlot.index >= 0) return;
        item->renderSlot.index = static_cast<int>(v.size());
        v.push_back(item);
    }
    template <class T>
    static void removeSlotted(std::vector<T*>& v, T* item) {
        const int i = item->renderSlot.index;
        if (i < 0) return;
        v[static_cast<size_t>(i)] = v.back();
        v[static_cast<size_t>(i)]->renderSlot.index = i;
        v.pop_back();
        item->renderSlot.index = -1;
    }
    [[nodiscard]] bool ensureDevice(Window& window);
    /// `scale`: of the game image against the rendering resolution.
    void drawWorld(Camera& camera, FrameLighting& lighting, float scale);
    void drawOverlays(int width, int height);
    /// With pass timing on: waits for the GPU and adds the time since the last mark to `into`.
    void markPass(double& into);

    Engine& engine_;
    std::unique_ptr<GlDevice> device_;
    std::unique_ptr<FrameBuilder> frame_;
    std::unique_ptr<SpriteBatch> overlayBatch_;
    std::vector<OverlayPass*> overlayScratch_;
    bool deviceFailed_ = false;
    bool drawEveryFrame_ = true;
    bool passTiming_ = false;
    ResolutionScaler scaler_;
    float measuredFrame_ = 0;
    std::chrono::steady_clock::time_point lastMark_;
    RenderStats stats_;
    std::vector<Camera*> cameras_;
    std::vector<MeshRenderer*> meshes_;
    std::vector<LineRenderer*> lines_;
    std::vector<TrailRenderer*> trails_;
    std::vector<ParticleSystem*> particles_;
    std::vector<TextMesh*> texts_;
    std::vector<Light*> lights_;
    std::vector<SceneEnvironment*> environments_;
};

}  // namespace engine
