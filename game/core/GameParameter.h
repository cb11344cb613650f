#pragma once
/// Global constants and the few values that live across scene loads (never saved).

#include <array>
#include <string>

namespace game {

struct GameParameter {
    static constexpr float ScreenW = 720.0f;   ///< reference screen width, pixels (portrait)
    static constexpr float ScreenH = 1280.0f;  ///< reference screen height, pixels
    static constexpr int LvArrowNumMax = 5;
    static constexpr int LvArrowIntvlMax = 5;
    static constexpr int StgClearCoin = 100;  ///< coins for clearing a stage
    /// The highest level index: far past any real play, and low enough that the
    /// level arithmetic (the next level, the shown 1-based number) never overflows.
    static constexpr int StageIdMax = 999'999'999;
    /// Runner courses in the course list; each keeps its best stars in the save.
    static constexpr int RunnerCourseNum = 5;
    /// Coins for each star of a runner course, the first time that star is earned.
    static constexpr int RunnerStarCoin = 20;
    static constexpr int AdCoins = 100;
    static constexpr float AdInterval = 30.0f;

    enum class eLanguage { English = 0, Japanese = 1, Max = 2 };
    static inline const std::array<std::string, 2> LangNames{"English", "Japanese"};

    static inline float AspRatio = 0;      ///< screen height / width, set by screen fitting
    static inline float CurScreenW = 720;  ///< screen size in use, pixels
    static inline float CurScreenH = 1280;
    static inline int StageId = -1;  ///< 0-based level; -1 when a stage scene was started directly
    static inline float LastTimeAds = 0;
    static inline bool IsFromGameStart = false;
    /// Where the options screen returns to when it was opened from a runner
    /// course (that course's scene); empty otherwise. Taken by the options screen.
    static inline std::string OptionReturnScene;

    /// The level after `stageId`; the last level stays the last.
    static constexpr int NextStageId(int stageId) { return stageId < StageIdMax ? stageId + 1 : StageIdMax; }

    /// Back to the values at program start (tests start each case from here).
    static void ResetForTests() {
        AspRatio = 0;
        CurScreenW = 720;
        CurScreenH = 1280;
        StageId = -1;
        LastTimeAds = 0;
        IsFromGameStart = false;
        OptionReturnScene.clear();
    }
};

}  // namespace game
