#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "app/JsonLine.h"

namespace {

// Traces are compared byte for byte between runs and against older traces, so a line written piece by
// piece must read exactly as the dump of the same tree: number forms, escapes, non-finite floats.
TEST(JsonLine, WritesEachValueExactlyAsAWholeTreeDumpWould) {
    const float third = 1.0f / 3.0f;
    const nlohmann::json tree{{"a", true},
                              {"b", std::int64_t{-9007199254740993}},
                              {"c", 0.1},
                              {"d", third},
                              {"e", 1e-7},
                              {"f", 3.0e38f},
                              {"g", std::numeric_limits<double>::quiet_NaN()},
                              {"h", "tab\t \"quoted\" \\ caf\u00e9 \x01"},
                              {"i", nlohmann::json::array({1, 2.5, "x", nullptr})}};
    app::JsonLine line;
    for (int pass = 0; pass < 2; ++pass) {  // the second line reuses the first one's buffer
        line.clear();
        line.raw("{");
        line.raw(app::JsonLine::keyText("a"));
        line.boolean(true);
        line.raw("," + app::JsonLine::keyText("b"));
        line.integer(-9007199254740993);
        line.raw("," + app::JsonLine::keyText("c"));
        line.real(0.1);
        line.raw("," + app::JsonLine::keyText("d"));
        line.real(third);
        line.raw("," + app::JsonLine::keyText("e"));
        line.real(1e-7);
        line.raw("," + app::JsonLine::keyText("f"));
        line.real(3.0e38f);
        line.raw("," + app::JsonLine::keyText("g"));
        line.real(std::numeric_limits<double>::quiet_NaN());
        line.raw("," + app::JsonLine::keyText("h"));
        line.string("tab\t \"quoted\" \\ caf\u00e9 \x01");
        line.raw("," + app::JsonLine::keyText("i"));
        nlohmann::json& array = line.scratch();
        EXPECT_TRUE(array.is_null());
        array = tree["i"];
        line.value(array);
        line.raw("}");
        EXPECT_EQ(line.text(), tree.dump());
    }
}

}  // namespace
