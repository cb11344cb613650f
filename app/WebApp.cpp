// The browser's run of the game: the page's frame loop (requestAnimationFrame)
// drives the frames, so `runApp` sets everything up, hands the loop to the
// browser and returns; the run lives as long as the page.
#include <emscripten.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/App.h"
#include "app/DataCheck.h"
#include "app/Fail.h"
#include "app/Trace.h"
#include "engine/core/Engine.h"
#include "engine/platform/AssetsDir.h"
#include "engine/platform/FrameClock.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"

namespace app {

namespace {

constexpr const char* kFirstScene = "Boot";
/// The page mounts the browser's persistent storage here, and takes its lock, before the program starts.
constexpr const char* kDataDir = "/data";
/// The page keeps this file in the browser's persistent storage too: the font's atlas, built on the
/// first start, is read back on later ones instead of being built again in their first frame.
constexpr const char* kFontAtlasFile = "/cache/font-atlas.bin";

engine::EngineConfig pageConfig(const AppOptions& options) {
    engine::EngineConfig config;
    // ?headless: no sound either, like the desktop's headless runs.
    config.headless = options.headless;
    config.dataDir = options.dataDir.empty() ? kDataDir : options.dataDir;
    config.seed = options.seed;
    config.screenWidth = options.screenW;
    config.screenHeight = options.screenH;
    config.assetsDir = engine::resolveAssetsDir(options.assetsDir).string();
    return config;
}

/// Everything one page's run keeps between the browser's frames.
struct PageRun {
    explicit PageRun(const AppOptions& options)
        : engine(pageConfig(options)), fixedFrameDt(options.frameDtGiven ? options.frameDt : 0) {}
    engine::Engine engine;
    /// With --frame-dt every browser frame steps that much game time, however
    /// long it really took (the browser test on a slow machine); 0 = real time.
    float fixedFrameDt;
    engine::Window* window = nullptr;
    engine::FrameClock clock;
    long frame = 0;
    double lastFrameMs = 0;  // the page's own timer around the last frame's work
    std::unique_ptr<Trace> state;
    std::string stateFields;
    std::string stateLine;
};

PageRun* page = nullptr;

/// A mark on the page's timeline, for the figures of its start in the browser test.
void mark(const char* name) {
    EM_ASM({ performance.mark(UTF8ToString($0)); }, name);
}

void runFrame(void*) {
    const double start = emscripten_get_now();
    page->window->pollEvents(page->engine.input());
    // The browser paces the frames; the clock only measures them.
    const float realSeconds = page->clock.tick(0);
    // The drawing's dynamic resolution follows the real frame times, even when game time steps fixed.
    page->engine.service<engine::Renderer>().setMeasuredFrameTime(realSeconds);
    page->engine.frame(page->fixedFrameDt > 0 ? page->fixedFrameDt : realSeconds);
    page->window->present();
    ++page->frame;
    page->lastFrameMs = emscripten_get_now() - start;
}

}  // namespace

int runApp(const AppOptions& options) {
    mark("quiver-main");
    engine::Font::keepAtlasIn(kFontAtlasFile);
    page = new PageRun(options);  // lives as long as the page
    std::string error;
    auto opened = engine::Window::open(
        {.title = "Quiver", .gameWidth = options.screenW, .gameHeight = options.screenH}, error);
    if (!opened) return fail("cannot open the game's canvas: " + error);
    page->window = &page->engine.installService(std::move(opened));
    // ?headless: the page runs the game without drawing it (touch still reaches
    // it), so its frame timer measures the same work as the desktop's benches.
    if (options.headless) page->engine.service<engine::Renderer>().setDrawEveryFrame(false);
    // Shared data (collision layers, animation controllers) is checked before the first scene, as on
    // the desktop, so a broken file is named at once rather than when something first uses it.
    if (std::string e = DataCheck::run(page->engine); !e.empty()) return fail(e);
    const std::string scene = options.scene.empty() ? kFirstScene : options.scene;
    if (std::string e = page->engine.world().loadSceneNow(scene); !e.empty()) return fail(e);
    mark("quiver-first-scene");
    emscripten_set_main_loop_arg(runFrame, nullptr, 0, 0);
    return 0;
}

}  // namespace app

/// Milliseconds the last frame's work took (input, update, physics, drawing
/// commands), by the page's clock; for the page's performance test.
extern "C" EMSCRIPTEN_KEEPALIVE double quiver_frame_ms() { return app::page ? app::page->lastFrameMs : 0; }

/// Frames run so far, so that a page sampling `quiver_frame_ms` once per
/// browser frame can tell a new frame from one it already read.
extern "C" EMSCRIPTEN_KEEPALIVE double quiver_frames() { return app::page ? app::page->frame : 0; }

/// Read-only state for the page's tests: the trace line of the last frame for
/// "Type.field,..." (the same names and format as --trace-fields), or an
/// {"error": ...} object. The text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quiver_state(const char* fields) {
    using app::page;
    if (!page) return "{\"error\": \"not started\"}";
    if (!page->state || page->stateFields != fields) {
        page->state = std::make_unique<app::Trace>();
        page->stateFields = fields;
        if (std::string e = page->state->select(app::splitFieldList(fields)); !e.empty()) {
            page->state.reset();
            page->stateLine = nlohmann::json{{"error", e}}.dump();
            return page->stateLine.c_str();
        }
    }
    page->stateLine = page->state->line(page->frame, page->engine);
    return page->stateLine.c_str();
}

/// Where the main camera shows the world point (`x`, `y`, `z`), in game pixels
/// with the origin at the lower left, as "[x, y]"; "null" without a main camera.
/// For the page's tests, which draw strokes between world points as a player
/// would. The text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quiver_screen_point(double x, double y, double z) {
    static std::string text;
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return "null";
    const engine::Vec3 screen =
        camera->worldToScreenPoint({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
    text = nlohmann::json::array({screen.x, screen.y}).dump();
    return text.c_str();
}
