/*
 * Checks that an engine can be constructed and starts without objects.
 */
#include <gtest/gtest.h>
#include "engine/core/Engine.h"
TEST(Smoke, Builds) { engine::Engine e; EXPECT_EQ(e.world().objectCount(), 0u); }
