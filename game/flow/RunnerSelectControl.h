#pragma once
/// The runner-course list (scene "RunnerSelect"), opened from the stage-select
/// screen and from a course's "Levels" buttons: one button per runner course
/// that exists in the assets, in the order of `Courses`, showing the course's
/// best stars. Course 1 is always open; course N+1 opens once course N has a
/// star. A locked course shows a lock instead of its stars and its button does
/// nothing. A course button loads that scene without choosing a level (the
/// course plays with its 60-second clock and pays in stars). The back button
/// and "Back" (Esc) return to the stage-select screen.
///
/// Button template contract: a Button with children "Label" (Text), "Stars"
/// (three Image children, lit in order for the stars earned) and "Lock".

#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "game/core/GameParameter.h"

namespace game {

class RunnerSelectControl : public engine::Component {
  public:
    struct Course {
        const char* scene;
        const char* title;
    };
    /// Every runner course the list may offer, course 1 first; one whose scene
    /// file is missing is left out. A course's place here is its identity (its
    /// saved stars, the course after it).
    static constexpr std::array<Course, 5> Courses{{{"runner001", "Crown race"},
                                                    {"runner002", "Drawn lines"},
                                                    {"runner003", "Trap run"},
                                                    {"runner004", "Ball carry"},
                                                    {"runner005", "Joystick run"}}};
    static_assert(Courses.size() == GameParameter::RunnerCourseNum);

    /// Course `course` (0-based) can be played: the first always, any other
    /// once the one before it has a star.
    static bool IsOpen(int course);

    static void reflect(engine::TypeBuilder<RunnerSelectControl>& t);

    /// Loads course `scene` with no level chosen.
    void OnCourseBtn(const std::string& scene);
    /// Returns to the stage-select screen.
    void OnBackBtn();

    /// The scenes of the buttons built, top to bottom (after the first frame).
    const std::vector<std::string>& Shown() const { return shown_; }
    /// The button of course `scene`, or nullptr when it is not shown.
    engine::GameObject* ButtonOf(const std::string& scene) const;

    // ---- scene data ----
    engine::TemplateRef prefabCourseBtn;  ///< one course button: a Button with a "Label" Text child
    engine::Ref<engine::Transform> courseBtnRoot;

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    void buildList();
    bool sceneExists(const char* scene) const;
    /// Lights the button's stars and shows its lock.
    static void showProgress(engine::GameObject& button, int stars, bool open);

    std::vector<std::string> shown_;
};

}  // namespace game
