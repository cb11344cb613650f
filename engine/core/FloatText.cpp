/*
 * Turns floats into text and back, through `to_chars` and `from_chars` where the library has them
 * for floating point, otherwise through `snprintf` and `strtof`.
 */
#include "engine/core/FloatText.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace engine {

std::string floatText(float v) {
    char buf[32];
#ifdef __cpp_lib_to_chars
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
#else
    // Without floating-point to_chars: the fewest digits that read back.
    for (int digits = 1; digits < 9; ++digits) {
        // 0.1f already reads back equal from one digit, so "0.1" is returned at once.
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) return buf;
    }
    // Nine significant digits identify every finite float, so no check is needed; NaN also lands
    // here, as it never equals itself.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
#endif
}

bool parseFloat(std::string_view text, float& out) {
#ifdef __cpp_lib_to_chars
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
#else
    // Without floating-point from_chars (it reads only whole numbers there).
    const std::string s(text);
    char* stop = nullptr;
    out = std::strtof(s.c_str(), &stop);
    // `strtof` skips leading space and stops at the first character it cannot use, so both are
    // tested here: for "1.5x", `stop` points at the x, short of the end.
    return !s.empty() && !std::isspace(static_cast<unsigned char>(s.front())) && stop == s.data() + s.size();
#endif
}

}  // namespace engine
