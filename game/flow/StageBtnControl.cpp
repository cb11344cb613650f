#include "game/flow/StageBtnControl.h"

#include <string>

#include "game/flow/StageSelectControl.h"

namespace game {

void StageBtnControl::reflect(engine::TypeBuilder<StageBtnControl>& t) {
    t.field("txtStage", &StageBtnControl::txtStage)
        .field("imgMark", &StageBtnControl::imgMark)
        .field("imgLock", &StageBtnControl::imgLock)
        .field("imgBonus", &StageBtnControl::imgBonus)
        .field("imgFace", &StageBtnControl::imgFace)
        .field("idx", &StageBtnControl::idx)
        .field("stgSelCtrl", &StageBtnControl::stgSelCtrl)
        .field("isUnlock", &StageBtnControl::isUnlock)
        .field("isNext", &StageBtnControl::isNext)
        .field("isBonus", &StageBtnControl::isBonus)
        .method("OnBtnClick", &StageBtnControl::OnBtnClick);
}

void StageBtnControl::SetUp(int no_, bool isUnlock_, bool isClear_, StageSelectControl* home_) {
    idx = no_;
    isUnlock = isUnlock_;
    if (engine::GameObject* lock = imgLock.get()) lock->setActive(!isUnlock_);
    if (engine::Image* mark = imgMark.get(); mark && !isClear_) mark->color = NotClearedTint;
    stgSelCtrl = home_;
}

void StageBtnControl::SetMarks(bool isNext_, bool isBonus_) {
    isNext = isNext_;
    isBonus = isBonus_;
    if (engine::GameObject* coin = imgBonus.get()) coin->setActive(isBonus);
    if (!isNext) return;
    if (engine::Image* face = imgFace.get()) face->color = NextFace;
    if (engine::Text* label = txtStage.get()) label->color = NextNumber;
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
