#pragma once
/// Command-line flags of the `quiver` executable.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct AppOptions {
    /// Frames a --screenshot run without --frames (or --autoplay) runs: the first
    /// scene has faded into the first stage and its start panel has eased in.
    static constexpr long ScreenshotFrames = 120;

    std::string scene;                     ///< --scene NAME; empty = the first scene
    bool headless = false;                 ///< --headless: no window, no audio
    long frames = -1;                      ///< --frames N: run N frames and exit (-1 = until quit)
    float frameDt = 1.0f / 60;             ///< --frame-dt S: fixed frame time of headless runs
    bool frameDtGiven = false;             ///< --frame-dt was given (the browser then steps it too)
    int screenW = 720, screenH = 1280;     ///< --screen WxH: the device screen
    std::string dataDir;                   ///< --data-dir DIR
    std::uint64_t seed = 1;                ///< --seed N
    std::string replayFile;                ///< --replay FILE
    std::string traceFile;                 ///< --trace FILE
    std::vector<std::string> traceFields;  ///< --trace-fields "Type.field,..."
    std::string screenshot;                ///< --screenshot FILE.png
    bool autoplay = false;                 ///< --autoplay
    long levels = -1;                      ///< --levels N (with --autoplay)
    bool help = false;
    std::string assetsDir;  ///< --assets-dir DIR; empty = found beside the program (AssetsDir.h)
};

/// Parses the flags; on error returns nullopt and sets `error` to one line.
std::optional<AppOptions> parseOptions(const std::vector<std::string>& args, std::string& error);
/// The non-empty parts of a comma-separated list ("A.x,,B.y" -> A.x, B.y), as --trace-fields takes them.
std::vector<std::string> splitFieldList(const std::string& s);
/// The --help text.
std::string usage();

}  // namespace app
