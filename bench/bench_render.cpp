// Rendering cost of a stage-sized scene: 300 meshes of mixed kinds and looks,
// a trajectory line, trails, particles and a HUD, drawn offscreen at 720 x 1280.
// Reports draw calls per frame beside the CPU time (Mesa's llvmpipe rasterises
// on the CPU too, so the full frame time includes the pixels).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "bench/support/RunBenchmarks.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineTypes.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Couples an engine with an offscreen window and fills its world once. Both benchmarks share the
// one instance that `scene()` holds, so an object added here changes the figures of both.
struct StageScene {
    std::unique_ptr<Engine> engine;
    // Set last in the constructor: while it is false the world may be empty, so callers check it
    // before they use the engine.
    bool ok = false;

    StageScene() {
        EngineConfig c;
        engine = std::make_unique<Engine>(c);
        std::string error;
        auto window =
            Window::open({.title = "bench", .gameWidth = 720, .gameHeight = 1280, .offscreen = true}, error);
        // Without a window the constructor returns early: the reason goes to stderr, `build()`
        // never runs and each benchmark skips itself instead of crashing.
        if (!window) {
            std::fprintf(stderr, "bench_render: %s\n", error.c_str());
            return;
        }
        // The engine owns the window from here on; the local pointer is empty afterwards.
        engine->installService(std::move(window));
        build();
        ok = true;
    }

    void build() {
        World& w = engine->world();
        GameObject& cam = w.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition(Vec3(2, 4.5f, -2));
        cam.transform().setEulerAngles(Vec3(20, -19.5f, 0));
        cam.addComponent<Camera>().fieldOfView = 68;
        w.createObject("Sun").addComponent<Light>().transform().setEulerAngles(Vec3(50, 30, 0));
        const Color palette[] = {{0.95f, 0.3f, 0.3f, 1}, {0.3f, 0.6f, 0.95f, 1}, {1, 0.8f, 0.2f, 1},
                                 {0.6f, 0.4f, 0.9f, 1},  {0.5f, 0.9f, 0.4f, 1},  {1, 0.5f, 0.2f, 1}};
        // A grid of 12 columns and 25 rows. The integer division picks the row: prop 299 is in
        // column 11, row 24, so at x = 5, z = 39.
        for (int i = 0; i < 300; ++i) {
            GameObject& o = w.createObject("Prop");
            o.transform().setPosition(Vec3(-6 + (i % 12), 0.5f, 3 + (i / 12) * 1.5f));
            auto& r = o.addComponent<MeshRenderer>();
            // Kind and colour cycle with 5 and 6, so a pairing returns only after 30 props. Every
            // seventh prop is transparent, 43 in all, which gives the builder both opaque and
            // transparent work.
            r.mesh = static_cast<MeshKind>(i % 5);
            r.material().color = palette[i % 6];
            if (i % 7 == 0) r.material().shader = MaterialShader::LitTransparent;
        }
        auto& line = w.createObject("Locus").addComponent<LineRenderer>();
        // The count comes first, then indices 0 to 19 are filled: a rising line from (0, 1, 1) to
        // (0, 4.8, 20).
        line.setPositionCount(20);
        for (int i = 0; i < 20; ++i) line.setPosition(i, Vec3(0, 1 + 0.2f * i, 1 + i));
        for (int i = 0; i < 10; ++i) {
            GameObject& arrow = w.createObject("Arrow");
            arrow.transform().setPosition(Vec3(i - 5.0f, 2, 5));
            arrow.addComponent<TrailRenderer>();
        }
        auto& fx = w.createObject("Smoke").addComponent<ParticleSystem>();
        // Looping keeps the smoke going however many frames the benchmark runs.
        fx.looping = true;
        fx.rateOverTime = 60;
        GameObject& canvas = w.createObject("Canvas");
        canvas.addComponent<Canvas>();
        for (int i = 0; i < 6; ++i) {
            GameObject& o = w.createObject("Hud", &canvas.transform());
            auto& rect = o.addComponent<RectTransform>();
            rect.anchorMin = rect.anchorMax = Vec2(0, 1);
            rect.anchoredPosition = Vec2(100 + 100.0f * i, -100);
            rect.sizeDelta = Vec2(80, 80);
            if (i % 2)
                o.addComponent<Image>().shape = ImageShape::Coin;
            else
                o.addComponent<Text>().text = "123";
        }
    }
};

// The static is built on the first call and kept until exit. Repeated runs therefore skip the
// setup but carry on with a scene that has already aged, and a failed window is not tried again.
StageScene& scene() {
    static StageScene s;
    return s;
}

void BM_RenderStageFrame(benchmark::State& state) {
    StageScene& s = scene();
    if (!s.ok) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    // The step is fixed, so simulated time per frame does not depend on how fast the machine
    // draws.
    for (auto _ : state) s.engine->frame(1.0f / 60.0f);
    // Read after the timed loop. The counters are plain values that are not divided by the
    // iteration count.
    const RenderStats& stats = s.engine->service<Renderer>().stats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["mesh_instances"] = stats.meshInstances;
    state.counters["sprite_quads"] = stats.spriteQuads;
}
BENCHMARK(BM_RenderStageFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The CPU half alone: culling 300 renderers to the camera's view, picking their detail and grouping
// them into instance runs.
void BM_BuildMeshInstances(benchmark::State& state) {
    // Only CPU work is timed below, yet this too is skipped without a GL context, because the
    // scene is built only once a window exists.
    StageScene& s = scene();
    if (!s.ok) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    FrameBuilder builder;
    const Renderer& r = s.engine->service<Renderer>();
    const Camera& cam = *r.cameras().front();
    // Worked out once before the loop, so the matrix products are not timed. The view matrix
    // stands on the right because it applies to a point first.
    const MeshView view{.eye = cam.transform().position(),
                        .viewProj = cam.projectionMatrix() * cam.viewMatrix(),
                        .pixelsPerUnit = cam.pixelHeight()};
    for (auto _ : state) {
        builder.buildMeshes(r.meshes(), view);
        // Keeps the compiler from dropping the build as unused work.
        benchmark::DoNotOptimize(builder.opaque.data());
    }
    state.counters["runs"] = static_cast<double>(builder.opaqueRuns.size() + builder.transparentRuns.size());
}
BENCHMARK(BM_BuildMeshInstances)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return benchsupport::runBenchmarks(argc, argv, engine::registerEngineTypes);
}
