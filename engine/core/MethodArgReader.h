#pragma once
/// Reads the fixed argument of a call named in data (a button's binding, an
/// animation event): a JSON bool, whole number, other number or string becomes
/// the MethodArg of that type. Buttons and animation events read it the same
/// way, so the same text means the same argument in both.

#include "engine/core/LoadContext.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

/// Sets `out` from `j`; false (after `ctx.fail`) for anything else, or a
/// number no int or float holds.
[[nodiscard]] bool readMethodArg(const Json& j, MethodArg& out, LoadContext& ctx);

}  // namespace engine
