// The whole course as a player meets it: from the first scene through levels
// 1 to 19 (every stage scene, then the first level mapped back), on a fresh
// save, with the bot buying nothing, so every stage is cleared with both
// upgrades at level 1.

#include <gtest/gtest.h>

#include <cstdio>

#include "BotFixture.h"
#include "game/core/StageData.h"

using autoplay_test::BotRun;
using autoplay_test::TempDir;
using bot::Autoplay;

TEST(CourseTest, EveryStageIsClearedWithTheUpgradesAtLevelOne) {
    constexpr int Levels = 19;
    TempDir data;
    BotRun run(data.path().string());
    const auto& results = run.play("Boot", {.buyUpgrades = false, .levels = Levels}, Levels * 240.0f);
    for (const Autoplay::LevelResult& r : results) std::printf("%s\n", Autoplay::describe(r).c_str());
    ASSERT_EQ(results.size(), static_cast<size_t>(Levels));
    for (int i = 0; i < Levels; ++i) {
        const Autoplay::LevelResult& r = results[i];
        const game::StageData::InitInfo& info = game::StageData::GetStageInfo(i);
        SCOPED_TRACE(Autoplay::describe(r));
        EXPECT_EQ(r.level, i + 1);
        EXPECT_EQ(r.scene, info.stgName);
        EXPECT_EQ(r.outcome, Autoplay::Outcome::Cleared);
        EXPECT_EQ(r.coins, (i + 1) * 100);  // every reward kept: nothing bought
        if (info.stgType == 1) {
            // The bonus stage ends when its clock runs out, not before.
            EXPECT_GE(r.playSeconds, 60.0f);
            EXPECT_LT(r.playSeconds, 60.1f);
        }
    }
}
