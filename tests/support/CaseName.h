#pragma once
// Readable, stable names for the cases of parameterised tests: test names
// allow only letters, digits and '_', and must not change between runs.
#include <cctype>
#include <string>
#include <string_view>

namespace testsupport {

/// `text` as a test name: each run of characters other than letters and digits
/// becomes one '_', none at either end ("/states/0: bad" -> "states_0_bad").
inline std::string caseName(std::string_view text) {
    std::string out;
    bool gap = false;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            if (gap && !out.empty()) out += '_';
            out += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return out;
}

/// A whole number as a test name part: "7", or "Minus1" for -1.
inline std::string caseName(int n) { return n < 0 ? "Minus" + std::to_string(-n) : std::to_string(n); }

/// The last part of a resource path ("Prefabs/UI/Result" -> "Result").
inline std::string lastPart(std::string_view path) {
    const size_t slash = path.rfind('/');
    return caseName(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace testsupport
