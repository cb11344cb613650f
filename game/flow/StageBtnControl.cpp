/*
 * Holds the state of one level button and passes its press to the grid screen that built it.
 * onStart writes the number from the idx that SetUp stored, so SetUp has to come first, and
 * OnBtnClick hands the same idx back through stgSelCtrl.
 */
#include "game/flow/StageBtnControl.h"

#include <string>

#include "game/flow/StageSelectControl.h"

namespace game {

void StageBtnControl::reflect(engine::TypeBuilder<StageBtnControl>& t) {
    QUIVER_FIELD(t, StageBtnControl, txtStage);
    QUIVER_FIELD(t, StageBtnControl, imgMark);
    QUIVER_FIELD(t, StageBtnControl, imgLock);
    QUIVER_FIELD(t, StageBtnControl, imgBonus);
    QUIVER_FIELD(t, StageBtnControl, imgFace);
    QUIVER_FIELD(t, StageBtnControl, idx);
    QUIVER_FIELD(t, StageBtnControl, stgSelCtrl);
    QUIVER_FIELD(t, StageBtnControl, isUnlock);
    QUIVER_FIELD(t, StageBtnControl, isNext);
    QUIVER_FIELD(t, StageBtnControl, isBonus);
    t.method("OnBtnClick", &StageBtnControl::OnBtnClick);
}

void StageBtnControl::SetUp(int no_, bool isUnlock_, bool isClear_, StageSelectControl* home_) {
    idx = no_;
    isUnlock = isUnlock_;
    if (engine::GameObject* lock = imgLock.get()) lock->setActive(!isUnlock_);
    // Tints one way only: for a cleared level the mark keeps the colour it already has.
    if (engine::Image* mark = imgMark.get(); mark && !isClear_) mark->color = NotClearedTint;
    stgSelCtrl = home_;
}

void StageBtnControl::SetMarks(bool isNext_, bool isBonus_) {
    isNext = isNext_;
    isBonus = isBonus_;
    if (engine::GameObject* coin = imgBonus.get()) coin->setActive(isBonus);
    // Other levels keep their present colours; a later call with isNext_ false does not undo the
    // green.
    if (!isNext) return;
    if (engine::Image* face = imgFace.get()) face->color = NextFace;
    if (engine::Text* label = txtStage.get()) label->color = NextNumber;
}

void StageBtnControl::onStart() {
    // idx counts from 0, so level id 0 reads "1".
    if (engine::Text* label = txtStage.get()) label->text = std::to_string(idx + 1);
}

void StageBtnControl::OnBtnClick() {
    if (!isUnlock) return;
    if (StageSelectControl* home = stgSelCtrl.get()) home->OnStageBtn(idx);
}

QUIVER_REGISTER_COMPONENT(StageBtnControl)

}  // namespace game
