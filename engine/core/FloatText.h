#pragma once
/// Floats to text and back, exactly: the shortest text that reads back as the
/// same float, and a parse that accepts only a whole number text. The one place
/// that knows some C++ libraries (the browser build's) lack floating-point
/// `to_chars`/`from_chars`.

#include <string>
#include <string_view>

namespace engine {

/// Shortest round-trip text of `v` ("1.5", "-3", "1e+20").
std::string floatText(float v);

/// Reads all of `text` as a float into `out`; false (out unspecified) when
/// `text` is empty, has leading space or anything after the number.
[[nodiscard]] bool parseFloat(std::string_view text, float& out);

}  // namespace engine
