#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/MethodArgReader.h"

namespace engine {
namespace {

// Buttons and animation events both read their fixed argument here, so each JSON kind must land on
// the variant alternative an operation of that type expects.
TEST(MethodArgReader, EachJsonKindBecomesItsArgumentType) {
    Engine engine;
    const struct {
        const char* json;
        MethodArg expected;
    } cases[] = {
        {"true", true}, {"7", 7},      {"-3", -3},
        {"0.5", 0.5f},  {"2.0", 2.0f}, {R"("OnNext")", std::string("OnNext")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        LoadContext ctx(engine, "scene.json", false);
        MethodArg arg;
        ASSERT_TRUE(readMethodArg(Json::parse(c.json), arg, ctx)) << ctx.error();
        EXPECT_EQ(arg, c.expected);
    }
}

TEST(MethodArgReader, OtherValuesAreRefusedNamingTheFile) {
    Engine engine;
    for (const char* json : {"null", "[1]", R"({"a": 1})", "4294967296"}) {
        SCOPED_TRACE(json);
        LoadContext ctx(engine, "scene.json", false);
        MethodArg arg;
        EXPECT_FALSE(readMethodArg(Json::parse(json), arg, ctx));
        EXPECT_NE(ctx.error().find("scene.json"), std::string::npos) << ctx.error();
    }
}

}  // namespace
}  // namespace engine
