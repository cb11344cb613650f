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

    /// The entry for level `stgid`; levels past the table map back into its
    /// second half: while stgid >= 18, stgid = stgid % 18 + 7. A negative level
    /// reads as level 0.
    static const InitInfo& GetStageInfo(int stgid);
};

}  // namespace game
