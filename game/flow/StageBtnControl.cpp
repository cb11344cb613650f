#include "game/flow/StageBtnControl.h"

#include <string>

#include "game/flow/StageSelectControl.h"

namespace game {

void StageBtnControl::reflect(engine::TypeBuilder<StageBtnControl>& t) {
    t.field("txtStage", &StageBtnControl::txtStage)
        .field("imgMark", &StageBtnControl::imgMark)
        .field("imgLock", &StageBtnControl::imgLock)
        .field("idx", &StageBtnControl::idx)
        .field("stgSelCtrl", &StageBtnControl::stgSelCtrl)
        .field("isUnlock", &StageBtnControl::isUnlock)
        .method("OnBtnClick", &StageBtnControl::OnBtnClick);
}

void StageBtnControl::SetUp(int no_, bool isUnlock_, bool isClear_, StageSelectControl* home_) {
    idx = no_;
    isUnlock = isUnlock_;
    if (engine::GameObject* lock = imgLock.get()) lock->setActive(!isUnlock_);
    if (engine::Image* mark = imgMark.get(); mark && !isClear_) mark->color = NotClearedTint;
    stgSelCtrl = home_;
}

void StageBtnControl::onStart() {
    if (engine::Text* label = txtStage.get()) label->text = std::to_string(idx + 1);
}

void StageBtnControl::OnBtnClick() {
    if (!isUnlock) return;
    if (StageSelectControl* home = stgSelCtrl.get()) home->OnStageBtn(idx);
}

QUIVER_REGISTER_COMPONENT(StageBtnControl)

}  // namespace game
