#pragma once
/// The stage table: which scene a level loads and whether it is a bonus stage.

#include <array>
#include <string>

namespace game {

class StageData {
  public:
    struct InitInfo {
        InitInfo(std::string stg, int type) : stgName(std::move(stg)), stgType(type) {}
        std::string stgName;
        int stgType;  ///< 0 normal, 1 bonus (timed)
    };

    static const std::array<InitInfo, 18> StageInfos;

    /// What the panels call a stage played without a level chosen (a runner
    /// course, or any stage scene started directly).
    static constexpr const char* FreePlayLabel = "Free play";

    /// The panels' name of level `stgid` (0-based): "Level 1" for 0, and
    /// `FreePlayLabel` for -1 (no level chosen).
    static std::string LevelLabel(int stgid);

    /// The entry for level `stgid`; levels past the table map back into its
    /// second half: while stgid >= 18, stgid = stgid % 18 + 7. A negative level
    /// reads as level 0.
    static const InitInfo& GetStageInfo(int stgid);
};

}  // namespace game
