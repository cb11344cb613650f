/*
 * Checks which stage row a level number selects, including levels beyond the table, and the screen
 * and stage values that hold before anything is measured.
 */
#include <gtest/gtest.h>

#include "game/core/GameParameter.h"
#include "game/core/StageData.h"

using game::GameParameter;
using game::StageData;

TEST(StageDataTest, LevelsMapOntoTheTableAndPastItIntoTheSecondHalf) {
    // From level 18 on, the expected scenes fit row 7 + (level % 18) % 11: level 35 gives 17, then
    // 6, so row 13.
    const struct {
        int level;
        const char* scene;
        int type;
    } cases[] = {
        {0, "stage001", 0},  {9, "bonus001", 1},  {10, "stage010", 0}, {17, "stage017", 0},
        {18, "stage008", 0}, {20, "bonus001", 1}, {28, "stage017", 0}, {29, "stage008", 0},
        {35, "stage013", 0}, {36, "stage008", 0}, {46, "stage017", 0}, {71, "stage013", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(StageData::GetStageInfo(c.level).stgName, c.scene);
        EXPECT_EQ(StageData::GetStageInfo(c.level).stgType, c.type);
    }
    EXPECT_EQ(StageData::StageInfos.size(), 18u);
}

TEST(StageDataTest, EveryLevelUpToAThousandLandsInTheTable) {
    for (int level = 18; level < 1000; ++level) {
        const auto& info = StageData::GetStageInfo(level);
        // This subtraction has a meaning only because GetStageInfo returns a reference into
        // StageInfos, not to a copy.
        const auto index = &info - StageData::StageInfos.data();
        EXPECT_GE(index, 7);
        EXPECT_LT(index, 18);
    }
}

TEST(GameParameterTest, ScreenValuesReadTheReferenceBeforeMeasuring) {
    GameParameter::ResetForTests();
    EXPECT_EQ(GameParameter::CurScreenW, 720);
    EXPECT_EQ(GameParameter::CurScreenH, 1280);
    EXPECT_EQ(GameParameter::AspRatio, 0);
    EXPECT_EQ(GameParameter::StageId, -1);
}
