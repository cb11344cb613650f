#pragma once
/// The game-start panel, created by the stage controller at every stage's
/// set-up. While it is up, play has not begun. It shows the level and the
/// coins, sells the two upgrades (arrow count and shooting interval, levels 1
/// to 5, price 50 x level + 100; a button shows only while its upgrade is
/// affordable and not at the top level), and leads to stage select and
/// options. A tap that is not on a UI element dismisses it and starts play.
///
/// On a runner course (`GameManager::Course`) the panel names the course
/// (`txtStage`), states its goal (`txtGoal`), shows its best stars (`imgStars`); its "Levels" button opens
/// the course list and its options screen returns to the course.

#include <algorithm>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class SaveManager;

class GameStartControl : public engine::Component {
  public:
    static constexpr int CostPerLevel = 50;
    static constexpr int CostBase = 100;

    static void reflect(engine::TypeBuilder<GameStartControl>& t);

    /// Price of the next level from `level`: level x 50 + 100. A level outside
    /// 1..`LevelUpCostLevelMax` (only damaged data holds one) is priced as the
    /// nearest end, so a price is never negative, free or overflowed.
    static constexpr int LevelUpCostLevelMax = 1'000'000;
    static int LevelUpCost(int level) {
        return std::clamp(level, 1, LevelUpCostLevelMax) * CostPerLevel + CostBase;
    }

    /// Dismisses the panel and starts play (and the stage music).
    void OnExit();
    /// Leave for "StageSelect" / "Option"; play does not start.
    void ToStageSelect();
    void ToOption();
    /// Buy one level (the button is shown only while affordable).
    void LevelUpArrowNum();
    void LevelUpArrowIntvl();
    /// Does nothing.
    void ToLevelUp() {}

    // ---- scene data ----
    engine::TemplateRef prefabDescription;  ///< the operation guide, created when play starts
    engine::Ref<engine::Text> txtStage, txtCoin, txtLvNumCost, txtLvIntvlCost;
    engine::Ref<engine::Text> txtGoal;                 ///< the runner course's goal sentence
    std::vector<engine::Ref<engine::Image>> imgStars;  ///< the runner course's best stars, in order
    engine::Ref<engine::GameObject> btnLvNum, btnLvIntvl;

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    void coinUpdate();
    int getLvUpNumCost() const;
    int getLvUpIntvlCost() const;
    /// First-frame state of one upgrade button.
    void showUpgrade(int level, int maxLevel, int cost, engine::GameObject* button, engine::Text* costLabel);
    /// State of one upgrade button after a purchase.
    /// Re-checks both upgrade buttons against the coins left after a purchase.
    void refreshUpgrades(const SaveManager& save);
    void refreshUpgrade(int level, int maxLevel, int nextCost, engine::GameObject* button,
                        engine::Text* costLabel);
};

}  // namespace game
