#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/GlDevice.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Projection.h"
#include "engine/render/SceneEnvironment.h"
#include "engine/render/StableSort.h"

#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

namespace {

constexpr int kShadowMapSize = 1024;
/// The shadow map's half-width grows and shrinks in steps of this many world units, so that it
/// holds still (and with it the texel grid) while the camera turns a little.
constexpr float kShadowExtentStep = 4.0f;

// The same light view in two forms: `lightViewProj` draws the map in clip space, `shadowMatrix`
// gives coordinates from 0 to 1 for looking it up. `texelWorld` is the width of one shadow texel
// in world units.
struct ShadowSetup {
    Mat4 lightViewProj;
    Mat4 shadowMatrix;
    float texelWorld;
};

/// An orthographic light view just around what the camera sees up to `distance`: the square
/// that holds the view slice's corners as the sun sees them (tighter than a sphere around the
/// slice, so the same detail needs a quarter of the texels). Its size moves in whole steps and
/// its centre is snapped to whole shadow texels, so shadow edges hold still while the camera turns.
ShadowSetup fitShadow(const Camera& cam, const Light& light, int mapSize) {
    const float distance = std::clamp(light.shadowDistance, cam.nearClip + 1.0f, cam.farClip);
    const Mat4 slice = projection::perspective(cam.fieldOfView, cam.aspect(), cam.nearClip, distance);
    const Mat4 inv = glm::inverse(slice * cam.viewMatrix());
    const Mat4 lightView = projection::view(Vec3(0), light.transform().rotation());
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (int i = 0; i < 8; ++i) {
        const Vec4 c = inv * Vec4(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1, 1);
        const Vec3 inLight = Vec3(lightView * Vec4(Vec3(c) / c.w, 1));
        lo = glm::min(lo, inLight);
        hi = glm::max(hi, inLight);
    }
    const float half =
        std::ceil(std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f / kShadowExtentStep) * kShadowExtentStep;
    const float texel = 2 * half / mapSize;
    const float cx = std::floor((lo.x + hi.x) * 0.5f / texel) * texel;
    const float cy = std::floor((lo.y + hi.y) * 0.5f / texel) * texel;
    // Casters up to a map's width beyond the slice towards the sun still throw their shadows in.
    const Mat4 proj = glm::orthoRH_NO(cx - half, cx + half, cy - half, cy + half, -hi.z - 2 * half, -lo.z);
    const Mat4 bias = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
    const Mat4 viewProj = proj * lightView;
    return {viewProj, bias * viewProj, texel};
}

Vec3 rgb(Color c) { return Vec3(c.r, c.g, c.b); }

}  // namespace

Renderer::Renderer(Engine& engine)
    : engine_(engine),
      frame_(std::make_unique<FrameBuilder>()),
      overlayBatch_(std::make_unique<SpriteBatch>()) {}

Renderer::~Renderer() {
    // Components may outlive the service; they must not point into its lists.
    const auto forget = [](auto& list) {
        for (auto* item : list) item->renderSlot.index = -1;
    };
    forget(meshes_);
    forget(lines_);
    forget(trails_);
    forget(particles_);
    forget(texts_);
}

// These are defined here because the slot templates reach into `renderSlot` and need the complete
// types, which the header only declares. Removal moves the last item into the gap: taking out
// index 1 of four puts item 3 there and updates its slot.
void Renderer::add(MeshRenderer* m) { addSlotted(meshes_, m); }
void Renderer::remove(MeshRenderer* m) { removeSlotted(meshes_, m); }
void Renderer::add(LineRenderer* l) { addSlotted(lines_, l); }
void Renderer::remove(LineRenderer* l) { removeSlotted(lines_, l); }
void Renderer::add(TrailRenderer* t) { addSlotted(trails_, t); }
void Renderer::remove(TrailRenderer* t) { removeSlotted(trails_, t); }
void Renderer::add(ParticleSystem* p) { addSlotted(particles_, p); }
void Renderer::remove(ParticleSystem* p) { removeSlotted(particles_, p); }
void Renderer::add(TextMesh* t) { addSlotted(texts_, t); }
void Renderer::remove(TextMesh* t) { removeSlotted(texts_, t); }

void Renderer::afterUpdate() {
    const float dt = engine_.time().deltaTime();
    // Indexing against a size read at every step stays within the list even if its length changes
    // during the loop.
    for (size_t i = 0; i < particles_.size(); ++i) particles_[i]->simulate(dt);
    for (size_t i = 0; i < trails_.size(); ++i) trails_[i]->advance(dt);
}

void Renderer::afterLateUpdate() {
    if (drawEveryFrame_) render();
}

bool Renderer::ensureDevice(Window& window) {
    if (device_) return true;
    if (deviceFailed_) return false;
    std::string error;
    device_ = GlDevice::create(window.isGles(), window.contextToken(), error);
    if (!device_) {
        deviceFailed_ = true;
        engine_.log().error("Renderer: cannot set up OpenGL drawing: " + error);
        return false;
    }
    return true;
}

void Renderer::render() {
    stats_ = RenderStats{};
    Window* window = engine_.findService<Window>();
    if (!window || !ensureDevice(*window)) return;
    const Screen& screen = engine_.service<Screen>();
    const int w = screen.width(), h = screen.height();
    const bool toWindow = !window->offscreen();
    // In the page the image is the canvas itself, which the browser scales onto the screen.
    const bool intoDrawable = toWindow && window->scalesDrawableToScreen();
    int drawableW = 0, drawableH = 0;
    PixelRect viewport{0, 0, w, h};
    float scale = 1;
    if (toWindow) {
        window->drawableSize(drawableW, drawableH);
        viewport = window->gameViewport();
        if (measuredFrame_ > 0) scaler_.addFrame(measuredFrame_);
        measuredFrame_ = 0;
        // Never more pixels than the window shows the game with.
        scale = std::min(1.0f, static_cast<float>(viewport.width) / static_cast<float>(w)) * scaler_.scale();
    }
    stats_.imageWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * scale)));
    stats_.imageHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * scale)));
    if (intoDrawable) window->setDrawableSize(stats_.imageWidth, stats_.imageHeight);
    if (passTiming_) {
        device_->finish();
        lastMark_ = std::chrono::steady_clock::now();
    }
    device_->beginFrame(stats_.imageWidth, stats_.imageHeight, intoDrawable);

    FrameLighting lighting;
    lighting.env = environments_.empty() ? EnvironmentSettings{} : environments_.front()->settings();
    Camera* camera = Camera::main();
    if (!camera && !cameras_.empty()) camera = cameras_.front();
    if (camera) {
        drawWorld(*camera, lighting, scale);
    } else {
        device_->beginMainPass(lighting.env.skyHorizonColor);
    }
    if (intoDrawable) {
        // Into the same small canvas: a second pass over the screen's pixels would cost more than the image.
        device_->beginWindowOverlays({0, 0, stats_.imageWidth, stats_.imageHeight}, w);
    } else if (toWindow) {
        markPass(stats_.mainMs);
        device_->present(drawableW, drawableH, viewport);
        markPass(stats_.copyMs);
        // Straight into the window at its own resolution: text stays sharp however small the image.
        device_->beginWindowOverlays(viewport, w);
    }
    drawOverlays(w, h);
    markPass(stats_.mainMs);
    stats_.drawCalls = device_->drawCalls();
    stats_.meshInstances = static_cast<int>(frame_->opaque.size() + frame_->transparent.size());
    stats_.drewFrame = true;
}

void Renderer::drawWorld(Camera& camera, FrameLighting& lighting, float scale) {
    const Mat4 viewProj = camera.projectionMatrix() * camera.viewMatrix();
    lighting.viewProj = viewProj;
    lighting.eye = camera.transform().position();
    const Light* sun = lights_.empty() ? nullptr : lights_.front();
    if (sun) {
        lighting.sunDir = sun->transform().forward();
        lighting.sunColor = rgb(sun->color) * sun->intensity;
    } else {
        // A scene without a sun still gets a soft one from over the viewer's shoulder.
        lighting.sunDir = fromEuler(Vec3(50, 30, 0)) * kForward;
        lighting.sunColor = Vec3(0.75f, 0.73f, 0.69f);
    }

    MeshView view{
        .eye = lighting.eye,
        .viewProj = viewProj,
        .pixelsPerUnit = camera.pixelHeight() * scale / (2 * std::tan(glm::radians(camera.fieldOfView) / 2))};
    const bool shadows = sun && sun->shadows;
    ShadowSetup shadow{};
    if (shadows) {
        shadow = fitShadow(camera, *sun, kShadowMapSize);
        view.shadows = true;
        view.lightViewProj = shadow.lightViewProj;
        view.shadowTexelWorld = shadow.texelWorld;
    }
    frame_->buildMeshes(meshes_, view);
    if (shadows) {
        device_->beginShadowPass(kShadowMapSize);
        device_->drawShadowCasters(frame_->casters, frame_->casterRuns, shadow.lightViewProj);
        lighting.shadows = true;
        lighting.shadowStrength = std::clamp(sun->shadowStrength, 0.0f, 1.0f);
        lighting.shadowMatrix = shadow.shadowMatrix;
        lighting.shadowTexelWorld = shadow.texelWorld;
    }
    markPass(stats_.shadowMs);
    device_->beginMainPass(lighting.env.skyHorizonColor);
    device_->drawMeshes(frame_->opaque, frame_->opaqueRuns, lighting, false);
    // After the opaque meshes, so that the sky is shaded only where none of them covers it.
    device_->drawSky(lighting, glm::inverse(viewProj));
    device_->drawMeshes(frame_->transparent, frame_->transparentRuns, lighting, true);

    frame_->buildSprites(lines_, trails_, particles_, texts_, lighting.eye, camera.transform().right(),
                         camera.transform().up(), view.pixelsPerUnit);
    device_->drawSprites(frame_->alphaSprites, viewProj, SpriteBlend::Alpha, &lighting, false);
    device_->drawSprites(frame_->additiveSprites, viewProj, SpriteBlend::Additive, &lighting, false);
    stats_.spriteQuads += frame_->alphaSprites.quadCount() + frame_->additiveSprites.quadCount();
}

void Renderer::drawOverlays(int width, int height) {
    overlayScratch_.clear();
    for (Service* s : engine_.services()) {
        if (auto* pass = dynamic_cast<OverlayPass*>(s)) overlayScratch_.push_back(pass);
    }
    // Lower orders are drawn first, so higher ones end up on top. Passes with equal orders keep
    // the order of the service list: orders 10, 0, 10 become 0, first 10, second 10.
    stableInsertionSort(overlayScratch_, [](const OverlayPass* a, const OverlayPass* b) {
        return a->overlayOrder() < b->overlayOrder();
    });
    overlayBatch_->clear();
    // The passes share one batch, drawn by a single call after the last one has added its quads.
    for (OverlayPass* pass : overlayScratch_) pass->buildOverlay(*overlayBatch_, width, height);
    device_->drawSprites(*overlayBatch_,
                         projection::screenPixels(static_cast<float>(width), static_cast<float>(height)),
                         SpriteBlend::Alpha, nullptr, true);
    stats_.spriteQuads += overlayBatch_->quadCount();
}

void Renderer::finish() {
    if (device_) device_->finish();
}

void Renderer::markPass(double& into) {
    if (!passTiming_) return;
    device_->finish();
    const auto now = std::chrono::steady_clock::now();
    into += std::chrono::duration<double, std::milli>(now - lastMark_).count();
    lastMark_ = now;
}

bool Renderer::readPixels(PixelBuffer& out) {
    // The order of the tests matters: the device is null until a frame has set it up.
    return device_ && device_->hasFrame() && device_->readPixels(out);
}

std::string Renderer::writeScreenshot(const std::string& pngPath) {
    PixelBuffer image;
    if (!readPixels(image)) return pngPath + ": no frame was rendered (is a window open?)";
    return image.writePng(pngPath);
}

}  // namespace engine
