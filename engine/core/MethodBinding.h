#pragma once
/// A call to a component operation chosen in data: buttons, sliders and toggles
/// hold lists of these. In JSON:
///     {"target": "@panel", "component": "ResultControl", "method": "OnNext"}
/// with an optional fixed "arg" (bool, whole number, number or string). Without
/// a fixed argument the caller's value is passed (a slider passes its value).

#include "engine/core/FieldCodec.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

struct MethodBinding {
    Ref<Component> target;
    const MethodInfo* method = nullptr;
    MethodArg arg;

    /// Calls the operation if the target is alive; `value` is used when no fixed argument was set.
    void invoke(const MethodArg& value = {}) const;
};

/// Calls the named operation on every component of `object` that has it (the
/// way animation events reach their object). Returns how many were called.
int invokeByName(GameObject& object, std::string_view method, const MethodArg& arg);

template <>
struct FieldCodec<MethodBinding> {
    [[nodiscard]] static bool read(const Json& j, MethodBinding& out, LoadContext& ctx);
    static void write(const MethodBinding& b, Json& out);
};

}  // namespace engine
