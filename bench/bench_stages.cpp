// Every stage scene of the stage table (and the test and stress stages):
//   - load time: a fresh engine loading the scene, templates read cold (median of 5);
//   - rendering offscreen at 720 x 1280 during play: draw calls per frame and
//     the frame cost up to its last pixel (Mesa's llvmpipe rasterises on the CPU,
//     so this is an upper bound of a phone's CPU share), the CPU time of the frame's own
//     thread in it (the game, the renderer and llvmpipe's vertex work and binning: what
//     more rasteriser threads do not shorten), then the same play drawn pass by pass, each
//     pass waited for, for the time of the shadow map, the main pass and the
//     copies after it;
// and the boot: from a fresh engine loading "Boot" to the first interactive
// frame of the first stage (the start panel is up and the fade-in has ended).
// Figures are printed beside their targets; nothing here fails a build.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/RunBenchmarks.h"
#include "bench/support/TargetReporter.h"
#include "bench/support/Timing.h"
#include "engine/core/Engine.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "game/core/GameTypes.h"
#include "game/core/StageData.h"
#include "game/flow/Fade.h"
#include "game/flow/GameStartControl.h"
#include "game/stage/GameManager.h"
#include "tests/support/TempDir.h"

namespace {

using benchsupport::Clock;
using benchsupport::percentile;

constexpr float kFrameDt = 1.0f / 60;
constexpr int kLoadRepeats = 5;  // each in a fresh engine, templates read cold; the median counts
constexpr int kRenderWarmup = 30;
constexpr int kRenderFrames = 120;
constexpr int kPassFrames = 40;
constexpr int kBootFrameLimit = 60 * 30;
constexpr double kLoadBudgetMs = 250;  // a stage must appear well inside a fade
constexpr double kBootBudgetS = 3;     // game time from start to the first touchable frame
constexpr int kDrawCallBudget = 100;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// CPU time of the calling thread, in ms.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

std::unique_ptr<engine::Engine> freshEngine(const testsupport::TempDir& data) {
    engine::EngineConfig config;
    config.dataDir = data.path().string();
    auto e = std::make_unique<engine::Engine>(config);
    e->log().setSink([](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error)
            std::fprintf(stderr, "bench_stages: %.*s\n", int(line.size()), line.data());
    });
    return e;
}

/// Every stage, or only those named in QUIVER_BENCH_STAGES (space-separated), to look at a few closely.
std::vector<std::string> stageScenes() {
    if (const char* only = std::getenv("QUIVER_BENCH_STAGES"); only && *only) {
        std::vector<std::string> names;
        std::istringstream words(only);
        for (std::string name; words >> name;) names.push_back(name);
        return names;
    }
    std::vector<std::string> names;
    for (const auto& info : game::StageData::StageInfos) names.push_back(info.stgName);
    names.push_back("testarena");
    names.push_back("stress");
    return names;
}

bool sceneExists(const std::string& name) {
    return std::filesystem::is_regular_file(std::string(QUIVER_ASSETS_DIR) + "/scenes/" + name + ".json");
}

struct StageFigures {
    std::string name;
    bool present = false;
    std::string error;
    double loadMs = 0;
    int drawCalls = 0;
    double frameMs = 0;
    double threadCpuMs = 0;
    double shadowMs = 0;
    double mainMs = 0;
    double copyMs = 0;
};
std::vector<StageFigures> g_stages;

struct BootFigures {
    bool reached = false;
    int frames = 0;
    double cpuMs = 0;
    std::string firstScene;
};
BootFigures g_boot;

StageFigures measureStage(const std::string& name) {
    StageFigures f;
    f.name = name;
    if (!sceneExists(name)) return f;
    f.present = true;
    testsupport::TempDir data("quiver-bench");
    std::vector<double> loads;
    for (int i = 0; i < kLoadRepeats && f.error.empty(); ++i) {
        auto cold = freshEngine(data);
        const auto start = Clock::now();
        f.error = cold->world().loadSceneNow(name);
        loads.push_back(msSince(start));
    }
    f.loadMs = percentile(loads, 0.5);
    if (!f.error.empty()) return f;

    auto e = freshEngine(data);
    std::string error;
    auto window = engine::Window::open(
        {.title = "bench", .gameWidth = 720, .gameHeight = 1280, .offscreen = true}, error);
    const bool rendering = window != nullptr;
    if (rendering) e->installService(std::move(window));
    f.error = e->world().loadSceneNow(name);
    if (!f.error.empty()) return f;
    if (!rendering) {
        f.error = "no offscreen GL context: " + error;
        return f;
    }
    e->frame(kFrameDt);
    if (game::GameManager* gm = game::GameManager::Instance()) gm->GetReady();
    for (int i = 0; i < kRenderWarmup; ++i) e->frame(kFrameDt);
    engine::Renderer& renderer = e->service<engine::Renderer>();
    std::vector<double> costs, threadCosts;
    int mostCalls = 0;
    for (int i = 0; i < kRenderFrames; ++i) {
        const auto frameStart = Clock::now();
        const double cpuStart = threadCpuMs();
        e->frame(kFrameDt);
        // Until the frame's pixels are made: the software rasteriser runs behind the frame's commands.
        renderer.finish();
        costs.push_back(msSince(frameStart));
        threadCosts.push_back(threadCpuMs() - cpuStart);
        mostCalls = std::max(mostCalls, renderer.stats().drawCalls);
    }
    f.drawCalls = mostCalls;
    f.frameMs = percentile(costs, 0.5);
    f.threadCpuMs = percentile(threadCosts, 0.5);

    renderer.setPassTiming(true);
    std::vector<double> shadow, main, copy;
    for (int i = 0; i < kPassFrames; ++i) {
        e->frame(kFrameDt);
        shadow.push_back(renderer.stats().shadowMs);
        main.push_back(renderer.stats().mainMs);
        copy.push_back(renderer.stats().copyMs);
    }
    f.shadowMs = percentile(shadow, 0.5);
    f.mainMs = percentile(main, 0.5);
    f.copyMs = percentile(copy, 0.5);
    return f;
}

void BM_StageScenes(benchmark::State& state) {
    for (auto _ : state) {
        g_stages.clear();
        for (const std::string& name : stageScenes()) g_stages.push_back(measureStage(name));
    }
}
BENCHMARK(BM_StageScenes)->Unit(benchmark::kMillisecond)->Iterations(1);

/// The first interactive frame: the stage's start panel is up and no fade runs.
bool interactive(engine::Engine& e) {
    const game::Fade* fade = game::Fade::Instance();
    return game::GameManager::Instance() && e.world().findObjectOfType<game::GameStartControl>() &&
           (!fade || fade->status == game::Fade::eFade::None);
}

void BM_BootToFirstInteractiveFrame(benchmark::State& state) {
    for (auto _ : state) {
        testsupport::TempDir data("quiver-bench");
        const auto start = Clock::now();
        auto e = freshEngine(data);
        g_boot = {};
        const std::string error = e->world().loadSceneNow("Boot");
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        for (int frame = 1; frame <= kBootFrameLimit; ++frame) {
            e->frame(kFrameDt);
            if (e->world().activeSceneName() != "Boot" && interactive(*e)) {
                g_boot = {true, frame, msSince(start), e->world().activeSceneName()};
                break;
            }
        }
        if (!g_boot.reached) g_boot = {false, kBootFrameLimit, msSince(start), e->world().activeSceneName()};
    }
}
BENCHMARK(BM_BootToFirstInteractiveFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

/// Each figure beside its target.
void printTargets() {
    std::printf("%-10s %10s %12s %14s %10s %10s %10s %10s\n", "stage", "load ms", "draw calls",
                "offscreen ms", "shadow ms", "main ms", "copy ms", "thread ms");
    std::printf("%-10s %10s %12s %14s %10s %10s %10s %10s\n", "", "(median)", "(most)", "(median)",
                "(pass by", "pass, each", "waited for)", "(its CPU)");
    std::printf("%-10s %10s %12s %14s\n", "(target)", "<250", "<100", "(none)");
    for (const StageFigures& f : g_stages) {
        if (!f.present) {
            std::printf("%-10s   no scene file yet\n", f.name.c_str());
        } else if (!f.error.empty()) {
            std::printf("%-10s %10.1f   %s\n", f.name.c_str(), f.loadMs, f.error.c_str());
        } else {
            std::printf("%-10s %10.1f %12d %14.2f %10.2f %10.2f %10.2f %10.2f%s\n", f.name.c_str(), f.loadMs,
                        f.drawCalls, f.frameMs, f.shadowMs, f.mainMs, f.copyMs, f.threadCpuMs,
                        f.loadMs < kLoadBudgetMs && f.drawCalls < kDrawCallBudget ? "" : "   OVER TARGET");
        }
    }
    if (g_boot.reached) {
        std::printf(
            "boot to first interactive frame of %s: %d frames = %.2f s of game time (target: under %.0f "
            "s), "
            "%.0f ms of CPU\n",
            g_boot.firstScene.c_str(), g_boot.frames, g_boot.frames * kFrameDt, kBootBudgetS, g_boot.cpuMs);
    } else {
        std::printf("boot: no interactive stage frame within %d frames (now in scene \"%s\")\n",
                    g_boot.frames, g_boot.firstScene.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchsupport::TargetReporter reporter(printTargets);
    return benchsupport::runBenchmarks(argc, argv, game::registerGameTypes, &reporter);
}
