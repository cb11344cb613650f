/*
 * Gives the menu screens stateless helpers that look up the fade, the sound manager and the active
 * world at each call. Whether a `RunnerCourse` object exists in the world decides between course
 * and level behaviour, so the answers change with the loaded scene.
 */
#include "game/flow/SceneFlow.h"

#include "engine/core/Engine.h"
#include "game/core/GameParameter.h"
#include "game/core/StageData.h"
#include "game/feedback/SoundManager.h"
#include "game/flow/Fade.h"
#include "game/stage/RunnerCourse.h"

namespace game::SceneFlow {

void FadeTo(std::string scene) {
    if (Fade* fade = Fade::Instance()) fade->FadeOutWithLoadScene(std::move(scene));
}

std::string StageScene(int stageId) { return StageData::GetStageInfo(stageId).stgName; }

std::string ActiveScene() { return engine::Engine::current().world().activeSceneName(); }

RunnerCourse* PlayedCourse() { return engine::Engine::current().world().findObjectOfType<RunnerCourse>(); }

std::string LevelList() { return PlayedCourse() ? "RunnerSelect" : "StageSelect"; }

void ToOptions() {
    // Must be read before the fade replaces the active scene. On any other scene the stored return
    // scene is left as it was.
    if (PlayedCourse()) GameParameter::OptionReturnScene = ActiveScene();
    FadeTo("Option");
}

engine::Color StarColor(bool earned) {
    return earned ? engine::Color{1, 1, 1, 1} : engine::Color{0.3f, 0.32f, 0.42f, 1};
}

void PlayClick() {
    if (SoundManager* sound = SoundManager::Instance()) sound->Play(SoundManager::ID::SeUiBtnClick, 0, 1);
}

}  // namespace game::SceneFlow
