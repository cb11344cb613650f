/*
 * Builds the level grid when the screen starts and turns button presses into scene fades.
 * buildGrid creates one button per level id, hands it this screen as its home and marks it from
 * the save data and the stage table; the button then calls OnStageBtn with its id. The chosen
 * level lives in GameParameter::StageId, which OnStageBtn writes and OnExitBtn only reads.
 */
#include "game/flow/StageSelectControl.h"

#include <string>

#include "engine/core/Engine.h"
#include "game/core/GameParameter.h"
#include "game/core/SaveManager.h"
#include "game/core/StageData.h"
#include "game/flow/Fade.h"
#include "game/flow/SceneFlow.h"
#include "game/flow/StageBtnControl.h"

namespace game {

namespace {

constexpr int BonusStageType = 1;

}  // namespace

void StageSelectControl::reflect(engine::TypeBuilder<StageSelectControl>& t) {
    QUIVER_FIELD(t, StageSelectControl, prefabStgBtn);
    QUIVER_FIELD(t, StageSelectControl, stgBtnRoot);
    QUIVER_FIELD(t, StageSelectControl, btnExit);
    QUIVER_FIELD(t, StageSelectControl, txtCoin);
    QUIVER_FIELD(t, StageSelectControl, scrRect);
    QUIVER_FIELD(t, StageSelectControl, newestStg);
    t.method("OnStageBtn", &StageSelectControl::OnStageBtn);
    t.method("OnExitBtn", &StageSelectControl::OnExitBtn);
    t.method("OnRunnerBtn", &StageSelectControl::OnRunnerBtn);
}

int StageSelectControl::ButtonCount() {
    // Follows the table's size: 18 entries times 4 give 72 buttons, with ids 0 to 71.
    return TableRepeats * static_cast<int>(StageData::StageInfos.size());
}

void StageSelectControl::onStart() {
    if (Fade* fade = Fade::Instance()) fade->FadeIn();
    newestStg = 0;
    buildGrid();
    const SaveManager* save = SaveManager::Instance();
    if (engine::Text* label = txtCoin.get()) label->text = std::to_string(save ? save->Coins : 0);
}

void StageSelectControl::onUpdate() {
    if (engine().input().takeBack()) OnExitBtn();
}

void StageSelectControl::buildGrid() {
    if (!prefabStgBtn) return;
    engine::World& world = engine().world();
    const SaveManager* save = SaveManager::Instance();
    // With ClearStageId 4 the marked button is id 5, labelled "6". Without a save manager -1 + 1
    // gives id 0, the first button. A value past the last id marks none.
    const int next = (save ? save->ClearStageId : -1) + 1;
    for (int no = 0; no < ButtonCount(); ++no) {
        engine::GameObject& button = world.instantiate(*prefabStgBtn, std::nullopt, stgBtnRoot.get());
        if (auto* control = button.getComponent<StageBtnControl>()) {
            control->SetUp(no, true, false, this);
            // GetStageInfo maps ids past the table back into it, so the repeated part of the grid
            // can carry bonus marks too.
            control->SetMarks(no == next, StageData::GetStageInfo(no).stgType == BonusStageType);
        }
    }
}

void StageSelectControl::OnStageBtn(int id) {
    GameParameter::StageId = id;
    SceneFlow::FadeTo(SceneFlow::StageScene(id));
}

void StageSelectControl::OnExitBtn() {
    const int id = GameParameter::StageId == -1 ? newestStg : GameParameter::StageId;
    SceneFlow::FadeTo(SceneFlow::StageScene(id));
}

void StageSelectControl::OnRunnerBtn() {
    SceneFlow::FadeTo("RunnerSelect");
    SceneFlow::PlayClick();
}

QUIVER_REGISTER_COMPONENT(StageSelectControl)

}  // namespace game
