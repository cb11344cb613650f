#include "app/App.h"

#include <cstdio>

#include "app/Replay.h"
#include "app/Trace.h"
#include "engine/core/Engine.h"

namespace app {

namespace {

constexpr const char* kFirstScene = "Boot";

int fail(const std::string& message) {
    std::fprintf(stderr, "quiver: %s\n", message.c_str());
    return 1;
}

}  // namespace

int runApp(const AppOptions& options) {
    engine::EngineConfig config;
    config.headless = true;
    config.dataDir = options.dataDir;
    if (!options.assetsDir.empty()) config.assetsDir = options.assetsDir;
    config.seed = options.seed;
    config.screenWidth = options.screenW;
    config.screenHeight = options.screenH;
    engine::Engine engine(config);

    Replay replay;
    if (!options.replayFile.empty()) {
        if (std::string e = replay.load(options.replayFile); !e.empty()) return fail(e);
    }
    Trace trace;
    if (!options.traceFile.empty()) {
        if (std::string e = trace.open(options.traceFile, options.traceFields); !e.empty()) return fail(e);
    }
    const std::string scene = options.scene.empty() ? kFirstScene : options.scene;
    if (std::string e = engine.world().loadSceneNow(scene); !e.empty()) return fail(e);

    for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        replay.feed(frame, engine.input());
        engine.frame(options.frameDt);
        trace.write(frame, engine);
        if (engine.quitRequested()) break;
    }
    return 0;
}

}  // namespace app
