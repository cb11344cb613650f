#pragma once
/// Small helpers shared by the menu screens: scene changes through the fade and
/// the UI click, both skipped when their manager is not loaded.

#include <string>

#include "engine/core/Math.h"

namespace game {
class RunnerCourse;
}

namespace game::SceneFlow {

/// Starts the fade-out to `scene` (nothing without a fade).
void FadeTo(std::string scene);
/// The stage scene of level `stageId` (levels past the table map back into it).
std::string StageScene(int stageId);
/// The scene that is active now (for retries).
std::string ActiveScene();
/// The runner course being played: its `RunnerCourse`, or nullptr on any other scene.
RunnerCourse* PlayedCourse();
/// The list the stage's "Levels" buttons lead to: the course list ("RunnerSelect")
/// on a runner course, else the level grid ("StageSelect").
std::string LevelList();
/// Opens the options screen; from a runner course it is told to come back to it.
void ToOptions();
/// The colour of one of a course's stars on a panel or list: as painted when
/// earned, dimmed when not.
engine::Color StarColor(bool earned);
/// The UI click: flat, no delay, full volume.
void PlayClick();

}  // namespace game::SceneFlow
