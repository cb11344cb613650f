// The main of every test program: registers the component types the program
// links (engine only, or engine and game) before any test runs.
#include <gtest/gtest.h>

#ifdef QUIVER_TEST_WITH_GAME
#include "game/core/GameTypes.h"
#else
#include "engine/core/EngineTypes.h"
#endif

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
#ifdef QUIVER_TEST_WITH_GAME
    game::registerGameTypes();
#else
    engine::registerEngineTypes();
#endif
    return RUN_ALL_TESTS();
}
