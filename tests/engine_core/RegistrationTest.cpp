#include <gtest/gtest.h>

#include "tests/support/SourceRegistrations.h"

// A component whose .cpp defines its registration but which is missing from
// the list in engine/core/EngineTypes.cpp would be unknown to every scene.
TEST(RegistrationTest, EveryEngineComponentInTheSourcesIsInTheEngineList) {
    const auto defined = testsupport::componentsDefinedUnder("engine");
    EXPECT_GT(defined.size(), 20u);
    EXPECT_EQ(testsupport::unregistered(defined), std::vector<std::string>{})
        << "add QUIVER_LIST_COMPONENT lines to engine/core/EngineTypes.cpp";
}
