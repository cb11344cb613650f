/*
 * Builds the course list once, at start, from the fixed `Courses` table. Each course whose scene
 * file is found gets its own button from the template, numbered, decorated with its saved stars,
 * and wired to `OnCourseBtn` only when open. The index into `Courses`, not the row on screen,
 * picks the number, the saved stars and the unlock rule. Leaving the screen, by course or by back,
 * goes through `SceneFlow`'s fade and click.
 */
#include "game/flow/RunnerSelectControl.h"

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameParameter.h"
#include "game/core/SaveManager.h"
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

// `resolve` reports failure through `error`, and the `error_code` overload of `is_regular_file`
// returns false instead of throwing, so a missing scene just drops out of the list.
bool RunnerSelectControl::sceneExists(const char* scene) const {
    std::string error;
    const std::string file = engine().assets().resolve(std::string("scenes/") + scene + ".json", error);
    std::error_code ec;
    return error.empty() && std::filesystem::is_regular_file(file, ec);
}

bool RunnerSelectControl::IsOpen(int course) {
    if (course == 0) return true;
    const SaveManager* save = SaveManager::Instance();
    // Course 2, for example, opens on the stars saved for course 1. Without a save manager only
    // course 0 is open.
    return save && save->RunnerStars(course - 1) > 0;
}

void RunnerSelectControl::buildList() {
    shown_.clear();
    if (!prefabCourseBtn) return;
    engine::World& world = engine().world();
    const SaveManager* save = SaveManager::Instance();
    for (size_t i = 0; i < Courses.size(); ++i) {
        const Course& course = Courses[i];
        // Skipping leaves `i` untouched: if the second scene were missing, the third course would
        // still be numbered 3 and still look at the second one's stars.
        if (!sceneExists(course.scene)) continue;
        const int no = static_cast<int>(i);
        shown_.emplace_back(course.scene);
        engine::GameObject& button = world.instantiate(*prefabCourseBtn, std::nullopt, courseBtnRoot.get());
        // The scene name doubles as the key by which `ButtonOf` finds the button.
        button.setName(course.scene);
        if (engine::Transform* label = button.transform().find("Label"))
            if (auto* text = label->gameObject().getComponent<engine::Text>())
                text->text = std::to_string(no + 1) + "  " + course.title;
        const bool open = IsOpen(no);
        showProgress(button, save ? save->RunnerStars(no) : 0, open);
        // A locked button gets no listener, which is what makes its press do nothing. The lambda
        // owns a copy of the scene name.
        if (auto* click = button.getComponent<engine::Button>(); click && open)
            click->addListener(this, [this, scene = std::string(course.scene)] { OnCourseBtn(scene); });
    }
}

void RunnerSelectControl::showProgress(engine::GameObject& button, int stars, bool open) {
    static constexpr engine::Color Locked{0.8f, 0.8f, 0.86f, 1};
    if (engine::Transform* row = button.transform().find("Stars")) {
        row->gameObject().setActive(open);
        int n = 0;
        // `n` advances only on children that have an Image; with 2 stars, images 0 and 1 are lit
        // and image 2 is dimmed.
        for (engine::Transform* star : row->children())
            if (auto* image = star->gameObject().getComponent<engine::Image>())
                image->color = SceneFlow::StarColor(n++ < stars);
    }
    if (engine::Transform* lock = button.transform().find("Lock")) lock->gameObject().setActive(!open);
    if (!open)
        if (auto* face = button.getComponent<engine::Image>()) face->color = Locked;
}

engine::GameObject* RunnerSelectControl::ButtonOf(const std::string& scene) const {
    if (!courseBtnRoot) return nullptr;
    for (engine::Transform* child : courseBtnRoot->children())
        if (child->gameObject().name() == scene) return &child->gameObject();
    return nullptr;
}

void RunnerSelectControl::OnCourseBtn(const std::string& scene) {
    // -1 means no level chosen; it replaces a level left from earlier play, which the scene about
    // to load could otherwise read.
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
