#pragma once
/// The names of an enumeration's values, for data and the trace: declared once,
/// beside the enumeration, and passed to every `enumField` of that type. Light
/// enough for any header that declares an enumeration.

#include <string>
#include <utility>
#include <vector>

namespace engine {

/// (name, value) pairs; data may also give the number.
using EnumNames = std::vector<std::pair<std::string, int>>;

}  // namespace engine
