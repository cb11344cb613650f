#pragma once
/// Trace output for the identifier tables the managers build at their first
/// frame (identifier -> clip, template or count): written as a JSON object
/// keyed by the identifier's number. They are never set from data; a scene
/// that tries gets a clear error.

#include <string>
#include <unordered_map>

#include "engine/core/FieldCodec.h"

namespace engine {

template <class V>
struct FieldCodec<std::unordered_map<int, V>> {
    [[nodiscard]] static bool read(const Json&, std::unordered_map<int, V>&, LoadContext& ctx) {
        return ctx.fail("built at the first frame; not set from data");
    }
    static void write(const std::unordered_map<int, V>& table, Json& out) {
        startObject(out);
        for (const auto& [id, value] : table) FieldCodec<V>::write(value, member(out, std::to_string(id)));
    }
};

}  // namespace engine
