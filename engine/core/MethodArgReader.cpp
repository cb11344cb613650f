/*
 * Maps a JSON value to the MethodArg alternative of its type, assigning `out` only on success.
 */
#include "engine/core/MethodArgReader.h"

#include <nlohmann/json.hpp>

#include "engine/core/FieldCodec.h"

namespace engine {

bool readMethodArg(const Json& j, MethodArg& out, LoadContext& ctx) {
    if (j.is_boolean()) {
        out = j.get<bool>();
    } else if (j.is_number_integer()) {
        // is_number also holds for integers, so this test comes first: 3 stays an int, 3.5 becomes
        // a float.
        int v = 0;
        if (!readInt(j, v, ctx)) return false;
        out = v;
    } else if (j.is_number()) {
        float v = 0;
        if (!readFloat(j, v, ctx)) return false;
        out = v;
    } else if (j.is_string()) {
        out = j.get<std::string>();
    } else {
        return ctx.fail("expected a bool, number or string");
    }
    return true;
}

}  // namespace engine
