#pragma once
/// One numbered level button of the stage-select grid.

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

    static void reflect(engine::TypeBuilder<StageBtnControl>& t);

    /// Configures a freshly created button for level `no_` (its label shows `no_` + 1).
    void SetUp(int no_, bool isUnlock_, bool isClear_, StageSelectControl* home_);
    /// Loads the level when unlocked.
    void OnBtnClick();

    // ---- scene data ----
    engine::Ref<engine::Text> txtStage;
    engine::Ref<engine::Image> imgMark;
    engine::Ref<engine::GameObject> imgLock;

    // ---- state ----
    int idx = 0;
    engine::Ref<StageSelectControl> stgSelCtrl;
    bool isUnlock = false;

  protected:
    void onStart() override;
};

}  // namespace game
