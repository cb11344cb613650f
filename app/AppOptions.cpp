/*
 * Turns the argument list into an AppOptions, or into a one-line error at the first problem found.
 * The loop walks the arguments from left to right and checks each value as it is read, so a
 * repeated flag leaves its last value in force. Rules that join two flags wait until the loop is
 * done, which lets the flags come in any order.
 */
#include "app/AppOptions.h"

#include <charconv>

#include "engine/core/FloatText.h"

namespace app {

namespace {

// Accepts a string only if the number fills it completely. Empty text, a leading plus or space,
// and a value too large for T fail, as does a minus sign when T is unsigned, which is how --seed
// refuses -1.
template <class T>
[[nodiscard]] bool parseNumber(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    // Parsing stops without an error at the first character that does not fit, so "12abc" is
    // refused only because ptr is short of end.
    return ec == std::errc() && ptr == end;
}

// Overload resolution prefers this non-template for a float, so --frame-dt goes through the
// engine's parser.
[[nodiscard]] bool parseNumber(const std::string& s, float& out) { return engine::parseFloat(s, out); }

// Splits at the first 'x': "720x1280" gives 720 and 1280, while "720x1280x2" fails because
// "1280x2" is not wholly a number. w and h may already be overwritten when this returns false.
[[nodiscard]] bool parseScreen(const std::string& s, int& w, int& h) {
    const size_t x = s.find('x');
    if (x == std::string::npos) return false;
    return parseNumber(s.substr(0, x), w) && parseNumber(s.substr(x + 1), h) && w >= 16 && h >= 16 &&
           w <= 16384 && h <= 16384;
}

/// Frame times a run can sensibly step: shorter ones make a level take millions of frames, longer
/// ones exceed the engine's own cap on one frame's time.
constexpr float kMinFrameDt = 1.0f / 1000;
constexpr float kMaxFrameDt = 1.0f / 3;

}  // namespace

std::vector<std::string> splitFieldList(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= s.size()) {
        // Without a further comma the part runs to the end of the string. For "A.x,,B.y" start
        // goes 0, 4, 5, 9, and the empty part at 4 is dropped.
        const size_t comma = std::min(s.find(',', start), s.size());
        std::string part = s.substr(start, comma - start);
        if (!part.empty()) out.push_back(part);
        start = comma + 1;
    }
    return out;
}

std::string usage() {
    return "usage: quiver [--scene NAME] [--headless] [--frames N] [--frame-dt S] [--screen WxH]\n"
           "              [--data-dir DIR] [--assets-dir DIR] [--seed N] [--replay FILE] [--trace FILE "
           "--trace-fields T.f,...]\n"
           "              [--screenshot FILE.png] [--autoplay [--levels N]]\n";
}

std::optional<AppOptions> parseOptions(const std::vector<std::string>& args, std::string& error) {
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value so that the loop's own increment steps past it. The next argument
        // is taken even if it starts with a dash.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Parsing goes on, so a bad flag after --help is still an error.
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
            // The comma expression sets error first, then yields the nullopt that is returned.
            if (o.scene.empty()) return error = "--scene needs a scene name", std::nullopt;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            // Zero is valid and runs no frames; refusing negatives keeps -1 as the unset mark.
            if (!parseNumber(v, o.frames) || o.frames < 0)
                return error = "--frames needs a whole number >= 0", std::nullopt;
        } else if (a == "--levels") {
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, o.levels) || o.levels < 1)
                return error = "--levels needs a whole number >= 1", std::nullopt;
        } else if (a == "--frame-dt") {
            if (!value(v)) return std::nullopt;
            // Written as a negated range so that a NaN, which fails every comparison, is refused
            // too.
            if (!parseNumber(v, o.frameDt) || !(o.frameDt >= kMinFrameDt && o.frameDt <= kMaxFrameDt)) {
                return error = "--frame-dt needs seconds from 0.001 to 0.333", std::nullopt;
            }
            o.frameDtGiven = true;
        } else if (a == "--screen") {
            if (!value(v)) return std::nullopt;
            if (!parseScreen(v, o.screenW, o.screenH))
                return error = "--screen needs WxH, e.g. 720x1280", std::nullopt;
            // The game is laid out for a phone held upright; a wide screen overlaps its panels.
            if (o.screenW > o.screenH)
                return error = "--screen needs an upright size (width <= height), e.g. 720x1280",
                       std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
            if (o.dataDir.empty()) return error = "--data-dir needs a folder", std::nullopt;
        } else if (a == "--assets-dir") {
            if (!value(o.assetsDir)) return std::nullopt;
            if (o.assetsDir.empty()) return error = "--assets-dir needs a folder", std::nullopt;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, o.seed)) return error = "--seed needs a whole number >= 0", std::nullopt;
        } else if (a == "--replay") {
            if (!value(o.replayFile)) return std::nullopt;
        } else if (a == "--trace") {
            if (!value(o.traceFile)) return std::nullopt;
        } else if (a == "--trace-fields") {
            if (!value(v)) return std::nullopt;
            o.traceFields = splitFieldList(v);
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else {
            error = "unknown flag " + a + " (see --help)";
            return std::nullopt;
        }
    }
    // The default is -1 and a given value is at least 1, so a positive count means the flag was
    // used.
    if (o.levels > 0 && !o.autoplay) return error = "--levels needs --autoplay", std::nullopt;
    // A screenshot run with no end of its own would never write its picture.
    if (!o.screenshot.empty() && o.frames < 0 && !o.autoplay) o.frames = AppOptions::ScreenshotFrames;
    if (!o.traceFields.empty() && o.traceFile.empty())
        return error = "--trace-fields needs --trace FILE", std::nullopt;
    // Checks only the shape, with text on both sides of the first dot: ".x" and "A." are refused.
    for (const std::string& f : o.traceFields) {
        const size_t dot = f.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == f.size()) {
            error = "--trace-fields entries are Type.field, got \"" + f + "\"";
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace app
