#pragma once
/// One numbered level button of the stage-select grid. Besides the level's
/// number it can show two marks that change nothing a press does: the level to
/// play next (the button turns green) and a bonus level (a coin in its corner).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class StageSelectControl;

class StageBtnControl : public engine::Component {
  public:
    /// The mark's tint for a level not marked cleared.
    static constexpr engine::Color NotClearedTint{0.2f, 0.2f, 0.2f, 1};
    /// The face and number of the level to play next.
    static constexpr engine::Color NextFace{0.3f, 0.74f, 0.36f, 1};
    static constexpr engine::Color NextNumber{1, 1, 1, 1};

    static void reflect(engine::TypeBuilder<StageBtnControl>& t);

    /// Configures a freshly created button for level `no_` (its label shows `no_` + 1).
    void SetUp(int no_, bool isUnlock_, bool isClear_, StageSelectControl* home_);
    /// Loads the level when unlocked.
    void OnBtnClick();
    /// Shows the marks: `isNext_` for the level after the last one cleared,
    /// `isBonus_` for a bonus (timed coin) level.
    void SetMarks(bool isNext_, bool isBonus_);

    // ---- scene data ----
    engine::Ref<engine::Text> txtStage;
    engine::Ref<engine::Image> imgMark;
    engine::Ref<engine::GameObject> imgLock;
    engine::Ref<engine::GameObject> imgBonus;  ///< the bonus level's coin, shown by SetMarks
    engine::Ref<engine::Image> imgFace;        ///< the button's face, green for the next level

    // ---- state ----
    int idx = 0;
    engine::Ref<StageSelectControl> stgSelCtrl;
    bool isUnlock = false;
    bool isNext = false;
    bool isBonus = false;

  protected:
    void onStart() override;
};

}  // namespace game
