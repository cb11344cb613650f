#pragma once
/// The runner-course list (scene "RunnerSelect"), opened from the stage-select
/// screen: one button per runner course that exists in the assets, in the order
/// of `Courses`. A course button loads that scene without choosing a level, so
/// the course plays with the 60-second clock, the bonus layout and no reward,
/// and the result panel's Next leads back into level 1. The back button and
/// "Back" (Esc) return to the stage-select screen.

#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class RunnerSelectControl : public engine::Component {
  public:
    struct Course {
        const char* scene;
        const char* title;
    };
    /// Every runner course the list may offer; one whose scene file is missing is left out.
    static constexpr std::array<Course, 5> Courses{{{"runner001", "Crown race"},
                                                    {"runner002", "Drawn lines"},
                                                    {"runner003", "Trap run"},
                                                    {"runner004", "Ball carry"},
                                                    {"runner005", "Joystick run"}}};

    static void reflect(engine::TypeBuilder<RunnerSelectControl>& t);

    /// Loads course `scene` with no level chosen.
    void OnCourseBtn(const std::string& scene);
    /// Returns to the stage-select screen.
    void OnBackBtn();

    /// The scenes of the buttons built, top to bottom (after the first frame).
    const std::vector<std::string>& Shown() const { return shown_; }

    // ---- scene data ----
    engine::TemplateRef prefabCourseBtn;  ///< one course button: a Button with a "Label" Text child
    engine::Ref<engine::Transform> courseBtnRoot;

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    void buildList();
    bool sceneExists(const char* scene) const;

    std::vector<std::string> shown_;
};

}  // namespace game
