#include "app/App.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/DataCheck.h"
#include "app/Fail.h"
#include "app/Replay.h"
#include "app/Trace.h"
#include "bot/Autoplay.h"
#include "engine/core/Engine.h"
#include "engine/platform/AssetsDir.h"
#include "engine/platform/FrameClock.h"
#include "engine/platform/StopSignals.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "game/flow/SceneFlow.h"

namespace app {

using bot::Autoplay;

namespace {

constexpr const char* kFirstScene = "Boot";

engine::EngineConfig configFor(const AppOptions& options) {
    engine::EngineConfig config;
    // Screenshots render offscreen and, like tests, need no sound card.
    config.headless = options.headless || !options.screenshot.empty();
    config.dataDir = options.dataDir;
    config.seed = options.seed;
    config.screenWidth = options.screenW;
    config.screenHeight = options.screenH;
    config.assetsDir = engine::resolveAssetsDir(options.assetsDir).string();
    return config;
}

/// Where the bot's frame from play goes, beside `shot`: a level's has "-levelN"
/// before the extension (out/demo.png -> out/demo-level3.png); a runner
/// course has no level number, so its frame is named after the course, as
/// `make screenshots` names a course's pictures (out/x.png -> out/runner004-play.png).
std::string playShotPath(const std::string& shot, engine::Engine& engine) {
    const std::filesystem::path p(shot);
    const std::string name = game::SceneFlow::PlayedCourse()
                                 ? engine.world().activeSceneName() + "-play"
                                 : p.stem().string() + "-level" + std::to_string(Autoplay::currentLevel());
    return (p.parent_path() / (name + p.extension().string())).string();
}

/// Draws the current frame and writes it as a PNG; "" on success.
[[nodiscard]] std::string saveScreenshot(engine::Engine& engine, const std::string& path) {
    engine::Renderer& renderer = engine.service<engine::Renderer>();
    renderer.render();
    return renderer.writeScreenshot(path);
}

/// Prints the levels the bot has finished, one line each, and keeps the frame
/// it asks for as the level's screenshot.
void reportAutoplay(Autoplay& bot, size_t& printed, const std::string& shot, engine::Engine& engine) {
    if (bot.takeScreenshotCue() && !shot.empty()) {
        const std::string path = playShotPath(shot, engine);
        if (std::string e = saveScreenshot(engine, path); !e.empty())
            std::fprintf(stderr, "quiver: %s\n", e.c_str());
    }
    for (; printed < bot.results().size(); ++printed)
        std::printf("%s\n", Autoplay::describe(bot.results()[printed]).c_str());
    std::fflush(stdout);
}

}  // namespace

int runApp(const AppOptions& options) {
    // Before the window's video system starts, which would otherwise take SIGINT and SIGTERM for itself.
    engine::StopSignals::install();
    engine::Engine engine(configFor(options));

    // Bad files or fields fail before a window flashes up.
    Replay replay;
    if (!options.replayFile.empty()) {
        if (std::string e = replay.load(options.replayFile); !e.empty()) return fail(e);
    }
    Trace trace;
    if (std::string e = trace.select(options.traceFields); !e.empty()) return fail(e);
    if (std::string e = DataCheck::run(engine); !e.empty()) return fail(e);

    const bool wantImage = !options.headless || !options.screenshot.empty();
    const bool offscreen = options.headless || !options.screenshot.empty();
    engine::Window* window = nullptr;
    if (wantImage) {
        std::string error;
        auto opened = engine::Window::open({.title = "Quiver",
                                            .gameWidth = options.screenW,
                                            .gameHeight = options.screenH,
                                            .offscreen = offscreen},
                                           error);
        if (!opened) return fail("cannot open a window: " + error + "; without a display run --headless");
        window = &engine.installService(std::move(opened));
        // Offscreen, only the frames written as screenshots are drawn.
        engine.service<engine::Renderer>().setDrawEveryFrame(!offscreen);
    }

    std::unique_ptr<Autoplay> bot;
    if (options.autoplay)
        bot = std::make_unique<Autoplay>(engine, Autoplay::Settings{.levels = options.levels});
    size_t printed = 0;
    const std::string scene = options.scene.empty() ? kFirstScene : options.scene;
    if (std::string e = engine.world().loadSceneNow(scene); !e.empty()) return fail(e);
    if (!options.traceFile.empty()) {
        if (std::string e = trace.open(options.traceFile); !e.empty()) return fail(e);
    }

    // Headless and offscreen runs step a fixed frame time, so they are deterministic.
    const bool realTime = window && !offscreen;
    engine::FrameClock clock;
    // A stop signal ends the run between frames, as its last frame would.
    for (long frame = 0; (options.frames < 0 || frame < options.frames) && !engine::StopSignals::received();
         ++frame) {
        if (realTime) {
            window->pollEvents(engine.input());
            if (window->quitRequested()) break;
        }
        replay.feed(frame, engine.input());
        if (bot) bot->beforeFrame();
        if (realTime) {
            const float seconds = clock.tick(engine.time().targetFrameRate());
            // Only measured frames move the window's dynamic resolution; fixed steps never do.
            engine.service<engine::Renderer>().setMeasuredFrameTime(seconds);
            engine.frame(seconds);
        } else {
            engine.frame(options.frameDt);
        }
        if (std::string e = trace.write(frame, engine); !e.empty()) return fail(e);
        if (window) window->present();
        if (bot) reportAutoplay(*bot, printed, options.screenshot, engine);
        // "Back" that no screen took (none was open to close) leaves the game.
        if (engine.quitRequested() || engine.input().backLeftOver() || (bot && bot->finished())) break;
    }

    if (std::string e = trace.close(); !e.empty()) return fail(e);
    if (!options.screenshot.empty()) {
        if (std::string e = saveScreenshot(engine, options.screenshot); !e.empty()) return fail(e);
    }
    if (const int signal = engine::StopSignals::received()) return engine::StopSignals::exitStatus(signal);
    if (bot && bot->stuck()) return fail("autoplay: a stage could not be finished");
    return 0;
}

}  // namespace app
