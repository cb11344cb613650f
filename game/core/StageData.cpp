/*
 * Holds the fixed level table and turns a level number of any size into a table entry or a panel
 * label.
 */
#include "game/core/StageData.h"

namespace game {

const std::array<StageData::InitInfo, 18> StageData::StageInfos{{
    {"stage001", 0},
    {"stage002", 0},
    {"stage003", 0},
    {"stage004", 0},
    {"stage005", 0},
    {"stage006", 0},
    {"stage007", 0},
    {"stage008", 0},
    {"stage009", 0},
    {"bonus001", 1},
    {"stage010", 0},
    {"stage011", 0},
    {"stage012", 0},
    {"stage013", 0},
    {"stage014", 0},
    {"stage015", 0},
    {"stage016", 0},
    {"stage017", 0},
}};

const StageData::InitInfo& StageData::GetStageInfo(int stgid) {
    const int n = static_cast<int>(StageInfos.size());
    // The remainder plus 7 can reach 24, so one pass may not do: 29 becomes 18, then 7. Levels
    // past the table never land on entries 0 to 6.
    if (stgid < 0) stgid = 0;
    while (stgid >= n) stgid = stgid % n + 7;
    return StageInfos[stgid];
}

std::string StageData::LevelLabel(int stgid) {
    // In 64 bits: the last level a save can hold still gets its number.
    return stgid < 0 ? FreePlayLabel : "Level " + std::to_string(static_cast<long long>(stgid) + 1);
}

}  // namespace game
