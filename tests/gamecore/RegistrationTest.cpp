#include <gtest/gtest.h>

#include "tests/support/SourceRegistrations.h"

// A component whose .cpp defines its registration but which is missing from
// the list in game/core/GameTypes.cpp would be unknown to every scene.
TEST(RegistrationTest, EveryGameComponentInTheSourcesIsInTheGameList) {
    const auto defined = testsupport::componentsDefinedUnder("game");
    EXPECT_GT(defined.size(), 40u);
    EXPECT_EQ(testsupport::unregistered(defined), std::vector<std::string>{})
        << "add QUIVER_LIST_COMPONENT lines to game/core/GameTypes.cpp";
}
