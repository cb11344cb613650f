/*
 * Runs the panel from its first frame until play starts or the player leaves. onStart fills the
 * labels from the played runner course, or from the current stage id when there is none, then
 * prices both upgrades from the levels and coins in SaveManager. A purchase changes and saves
 * SaveManager, then refreshes the coin label and both buttons from it. A press outside the UI goes
 * through onUpdate to OnExit, which marks the stage ready and destroys the panel.
 */
#include "game/flow/GameStartControl.h"

#include <string>

#include "engine/core/Engine.h"
#include "game/core/GameParameter.h"
#include "game/core/SaveManager.h"
#include "game/core/ScreenControl.h"
#include "game/core/StageData.h"
#include "game/feedback/SoundManager.h"
#include "game/flow/SceneFlow.h"
#include "game/stage/GameManager.h"
#include "game/stage/RunnerCourse.h"

namespace game {

namespace {

void setText(engine::Text* label, const std::string& text) {
    if (label) label->text = text;
}

void setShown(engine::GameObject* object, bool on) {
    if (object) object->setActive(on);
}

void playClick() {
    if (SoundManager* sound = SoundManager::Instance()) sound->Play(SoundManager::ID::SeUiBtnClick, 0, 1);
}

}  // namespace

void GameStartControl::reflect(engine::TypeBuilder<GameStartControl>& t) {
    QUIVER_FIELD(t, GameStartControl, prefabDescription);
    QUIVER_FIELD(t, GameStartControl, txtStage);
    QUIVER_FIELD(t, GameStartControl, txtCoin);
    QUIVER_FIELD(t, GameStartControl, txtGoal);
    QUIVER_FIELD(t, GameStartControl, imgStars);
    QUIVER_FIELD(t, GameStartControl, btnLvNum);
    QUIVER_FIELD(t, GameStartControl, txtLvNumCost);
    QUIVER_FIELD(t, GameStartControl, btnLvIntvl);
    QUIVER_FIELD(t, GameStartControl, txtLvIntvlCost);
    t.method("OnExit", &GameStartControl::OnExit);
    t.method("ToStageSelect", &GameStartControl::ToStageSelect);
    t.method("ToOption", &GameStartControl::ToOption);
    t.method("LevelUpArrowNum", &GameStartControl::LevelUpArrowNum);
    t.method("LevelUpArrowIntvl", &GameStartControl::LevelUpArrowIntvl);
    t.method("ToLevelUp", &GameStartControl::ToLevelUp);
}

void GameStartControl::onStart() {
    if (const RunnerCourse* course = SceneFlow::PlayedCourse()) {
        setText(txtStage.get(), course->courseName);
        setText(txtGoal.get(), course->goalText);
        const SaveManager* save = SaveManager::Instance();
        const int best = save ? save->RunnerStars(course->CourseNo()) : 0;
        // Stars light in list order: a best of 2 with three images lights indexes 0 and 1 and
        // gives index 2 the unlit colour. Without a SaveManager none is lit.
        for (size_t i = 0; i < imgStars.size(); ++i)
            if (engine::Image* star = imgStars[i].get())
                star->color = SceneFlow::StarColor(static_cast<int>(i) < best);
    } else {
        setText(txtStage.get(), StageData::LevelLabel(GameParameter::StageId));
    }
    coinUpdate();
    const SaveManager* save = SaveManager::Instance();
    // showUpgrade reads SaveManager without a null check, so this return must come before the
    // calls. With no SaveManager both buttons stay as the scene data set them.
    if (!save) return;
    showUpgrade(save->LvArrowNum, GameParameter::LvArrowNumMax, getLvUpNumCost(), btnLvNum.get(),
                txtLvNumCost.get());
    showUpgrade(save->LvArrowIntvl, GameParameter::LvArrowIntvlMax, getLvUpIntvlCost(), btnLvIntvl.get(),
                txtLvIntvlCost.get());
}

// Only hides the button, never shows it, so the button has to start out active. At level 3 the
// price is 3 x 50 + 100 = 250: 249 coins hide the button and leave its label alone, 250 keep it
// and write the price.
void GameStartControl::showUpgrade(int level, int maxLevel, int cost, engine::GameObject* button,
                                   engine::Text* costLabel) {
    const SaveManager* save = SaveManager::Instance();
    if (save->Coins < cost) {
        setShown(button, false);
        return;
    }
    if (level >= maxLevel) setShown(button, false);
    setText(costLabel, std::to_string(cost));
}

void GameStartControl::onUpdate() {
    const engine::Input& input = engine().input();
    // A press on a UI element is left to that element; without this test, pressing an upgrade
    // button would also start play.
    if (input.pointerPressed() && !ScreenControl::isUiTouch(input.pointerPosition())) OnExit();
}

void GameStartControl::OnExit() {
    // Stops a repeated call while the panel is already going away, which would create a second
    // guide.
    if (gameObject().isDestroying()) return;
    if (GameManager* manager = GameManager::Instance()) {
        manager->IsReady = true;
        manager->bgmStart();
    }
    if (prefabDescription) engine().world().instantiate(*prefabDescription);
    engine().world().destroy(gameObject());
}

void GameStartControl::ToStageSelect() {
    GameParameter::IsFromGameStart = true;
    SceneFlow::FadeTo(SceneFlow::LevelList());
}

void GameStartControl::ToOption() {
    GameParameter::IsFromGameStart = true;
    SceneFlow::ToOptions();
}

void GameStartControl::coinUpdate() {
    const SaveManager* save = SaveManager::Instance();
    setText(txtCoin.get(), std::to_string(save ? save->Coins : 0));
}

int GameStartControl::getLvUpNumCost() const {
    const SaveManager* save = SaveManager::Instance();
    return LevelUpCost(save ? save->LvArrowNum : 1);
}

int GameStartControl::getLvUpIntvlCost() const {
    const SaveManager* save = SaveManager::Instance();
    return LevelUpCost(save ? save->LvArrowIntvl : 1);
}

void GameStartControl::refreshUpgrade(int level, int maxLevel, int nextCost, engine::GameObject* button,
                                      engine::Text* costLabel) {
    const SaveManager* save = SaveManager::Instance();
    // Bought at level 2 with 400 coins, the upgrade costs 200; the next price is 250 and 200 coins
    // are left, so the button goes.
    if (level >= maxLevel || save->Coins < nextCost) {
        setShown(button, false);
        return;
    }
    setText(costLabel, std::to_string(nextCost));
}

void GameStartControl::LevelUpArrowNum() {
    playClick();
    SaveManager* save = SaveManager::Instance();
    if (!save) return;
    // Taken before the level rises, because the price follows the level: from level 2 it is 200,
    // but after the increment it would read 250.
    const int cost = getLvUpNumCost();
    save->LvArrowNum += 1;
    save->AddCoins(-cost);
    save->SaveAllData();
    coinUpdate();
    refreshUpgrades(*save);
}

void GameStartControl::LevelUpArrowIntvl() {
    playClick();
    SaveManager* save = SaveManager::Instance();
    if (!save) return;
    const int cost = getLvUpIntvlCost();
    save->LvArrowIntvl += 1;
    save->AddCoins(-cost);
    // Comes after both changes, so that this save holds the new level together with the coins
    // left.
    save->SaveAllData();
    coinUpdate();
    refreshUpgrades(*save);
}

void GameStartControl::refreshUpgrades(const SaveManager& save) {
    // Both buttons: a purchase can leave the other upgrade unaffordable too, and
    // a button left showing would sell a level for fewer coins than its price.
    refreshUpgrade(save.LvArrowNum, GameParameter::LvArrowNumMax, getLvUpNumCost(), btnLvNum.get(),
                   txtLvNumCost.get());
    refreshUpgrade(save.LvArrowIntvl, GameParameter::LvArrowIntvlMax, getLvUpIntvlCost(), btnLvIntvl.get(),
                   txtLvIntvlCost.get());
}

QUIVER_REGISTER_COMPONENT(GameStartControl)

}  // namespace game
