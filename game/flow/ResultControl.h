#pragma once
/// The result panel, created by the stage controller when a stage is cleared.
///
/// `SetRate` (called right after creation, before the panel's first frame)
/// chooses the cleared layout: level, rate, base reward and total. A panel
/// shown without it takes the failed layout. The reward itself was added and
/// saved by the stage controller; the panel only shows it. With no level
/// chosen (`GameParameter::StageId` -1, a runner course) the cleared layout
/// shows `StageData::FreePlayLabel` and no reward.
///
/// On a runner course (`GameManager::Course`) the cleared layout is the
/// course's own: its name, the count against the goal (`txtCount`), the stars
/// earned (`imgStars`, lit in order, the rest dimmed) and the coins they paid
/// this time (`txtCoin` beside `imgCoin`), or, when they paid nothing (stars
/// pay only the first time), `NoNewStars` centred under the count. Its `Next`
/// opens the next course; after the last (or an unlisted scene) it reads
/// `LastCourseNext` and opens the course list, and the small `btnStageSelect`
/// is hidden. `StageSelect` opens the course list.
///
/// Every button starts its fade-out first and then plays the click sound, so
/// the click is heard before the scene load. A press during the fade restarts
/// it; `Next` raises `GameParameter::StageId` only on its first press, so a
/// double tap never skips a level.

#include <string>
#include <vector>
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class RunnerCourse;

class ResultControl : public engine::Component {
  public:
    static void reflect(engine::TypeBuilder<ResultControl>& t);
    /// The Next button's label after the last runner course.
    static inline const std::string LastCourseNext = "LEVELS";
    /// The coin line of a runner course whose stars paid nothing this time.
    static inline const std::string NoNewStars = "No new stars";

    /// `rate` = `mulRate` and the cleared layout.
    void SetRate(int mulRate);
    /// Reloads the active scene; the level stays.
    void Retry();
    /// Goes to the next level's scene.
    void Next();
    /// Goes to "StageSelect".
    void StageSelect();

    // ---- scene data ----
    engine::Ref<engine::Text> txtStage, txtRate, txtCoin, txtCoinTotal;
    engine::Ref<engine::GameObject> txtComplete, imgCoin, txtLose, txtFail, btnNext, btnRetry, imgLine;
    engine::Ref<engine::GameObject> btnStageSelect;    ///< runner course: the small Levels button
    engine::Ref<engine::Text> txtCount;                ///< runner course: count against the goal
    std::vector<engine::Ref<engine::Image>> imgStars;  ///< runner course: one per star, in order

    // ---- state ----
    int rate = 0;
    bool isClear = false;
    /// `Next` has raised the level already (later presses only restart the fade).
    bool isNextDone = false;

  protected:
    void onStart() override;

  private:
    void showCleared();
    void showFreePlay();
    void showCourse(const RunnerCourse& course);
    void showLastCourse();
    void showStarPay(int coins);
    void showFailed();
};

}  // namespace game
