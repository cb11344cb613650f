/*
 * Builds the list of course buttons when the screen starts and turns presses into fades. buildList
 * walks Courses, keeps those whose scene file sceneExists finds, and uses shown_ both as the
 * record of what was built and as the counter for the numbers. Each button's listener calls
 * OnCourseBtn, which clears the chosen level before the scene changes.
 */
#include "game/flow/RunnerSelectControl.h"

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/GameParameter.h"
#include "game/flow/Fade.h"
#include "game/flow/SceneFlow.h"

namespace game {

void RunnerSelectControl::reflect(engine::TypeBuilder<RunnerSelectControl>& t) {
    QUIVER_FIELD(t, RunnerSelectControl, prefabCourseBtn);
    QUIVER_FIELD(t, RunnerSelectControl, courseBtnRoot);
    t.method("OnBackBtn", &RunnerSelectControl::OnBackBtn);
}

void RunnerSelectControl::onStart() {
    if (Fade* fade = Fade::Instance()) fade->FadeIn();
    buildList();
}

void RunnerSelectControl::onUpdate() {
    if (engine().input().takeBack()) OnBackBtn();
}

// A path that cannot be resolved is reported through error, and the error_code overload turns a
// file system failure into false instead of an exception, so either one just drops the course.
bool RunnerSelectControl::sceneExists(const char* scene) const {
    std::string error;
    const std::string file = engine().assets().resolve(std::string("scenes/") + scene + ".json", error);
    std::error_code ec;
    return error.empty() && std::filesystem::is_regular_file(file, ec);
}

void RunnerSelectControl::buildList() {
    shown_.clear();
    if (!prefabCourseBtn) return;
    engine::World& world = engine().world();
    for (const Course& course : Courses) {
        if (!sceneExists(course.scene)) continue;
        // Counts the buttons built, not the place in Courses: if runner002 is missing, runner003
        // becomes "2  Trap run".
        const int number = static_cast<int>(shown_.size()) + 1;
        shown_.emplace_back(course.scene);
        engine::GameObject& button = world.instantiate(*prefabCourseBtn, std::nullopt, courseBtnRoot.get());
        button.setName(course.scene);
        if (engine::Transform* label = button.transform().find("Label"))
            if (auto* text = label->gameObject().getComponent<engine::Text>())
                text->text = std::to_string(number) + "  " + course.title;
        // The listener owns a copy of the scene name, so it needs nothing from this loop later.
        if (auto* click = button.getComponent<engine::Button>())
            click->addListener(this, [this, scene = std::string(course.scene)] { OnCourseBtn(scene); });
    }
}

void RunnerSelectControl::OnCourseBtn(const std::string& scene) {
    GameParameter::StageId = -1;
    SceneFlow::FadeTo(scene);
    SceneFlow::PlayClick();
}

void RunnerSelectControl::OnBackBtn() {
    SceneFlow::FadeTo("StageSelect");
    SceneFlow::PlayClick();
}

QUIVER_REGISTER_COMPONENT(RunnerSelectControl)

}  // namespace game
