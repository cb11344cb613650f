#pragma once
/// The stage-select screen (scene "StageSelect"): a scrolling grid of 72
/// numbered level buttons (four times the stage table), all unlocked, and the
/// coins owned. The level to play next (the one after the last cleared) and the
/// bonus levels are marked. A button loads its level; the exit button returns to the
/// current level (level 1 when the scene was started without one), and so does
/// "Back" (Esc). The runner button opens the runner-course list.

#include "engine/core/Component.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace game {

class StageSelectControl : public engine::Component {
  public:
    /// How many times the stage table the grid repeats.
    static constexpr int TableRepeats = 4;

    static void reflect(engine::TypeBuilder<StageSelectControl>& t);

    /// Number of level buttons: 4 x the stage table (72).
    static int ButtonCount();

    /// Chooses level `id` and loads its scene.
    void OnStageBtn(int id);
    /// Loads the current level's scene (`newestStg` when none is chosen).
    void OnExitBtn();
    /// Opens the runner-course list (scene "RunnerSelect").
    void OnRunnerBtn();

    // ---- scene data ----
    engine::TemplateRef prefabStgBtn;  ///< one level button, carrying StageBtnControl
    engine::Ref<engine::Transform> stgBtnRoot;
    engine::Ref<engine::GameObject> btnExit;
    engine::Ref<engine::Text> txtCoin;
    engine::Ref<engine::ScrollRect> scrRect;

    // ---- state ----
    int newestStg = 0;

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    void buildGrid();
};

}  // namespace game
