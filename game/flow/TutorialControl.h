#pragma once
/// A timed, game-pausing explanation for the line-drawing design.
///
/// Touch line drawing is off from the stage's first frame. 1.5 real seconds
/// after play begins the line explanation is shown and the game frozen (time
/// scale 0) for 3 real seconds while the arrow image slides three times; then
/// the game runs again. `DispExplainJump(true)` shows the jump explanation and
/// freezes the game for 2.5 real seconds. All timers run on real time, and
/// stand while the player has play paused (`GameManager::IsPause`) and from
/// the stage's end (`GameManager::IsClear`) on.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class TutorialControl : public engine::Component {
  public:
    /// Real seconds after play begins before the line explanation.
    static constexpr float StartExplTime = 1.5f;
    /// Real seconds the line explanation stays.
    static constexpr float ExplLineTime = 3.0f;
    /// Real seconds the jump explanation stays.
    static constexpr float ExplJumpTime = 2.5f;

    enum class eStep { Idle = 0, ExplLine = 1, ExplJump = 2, None = 3 };

    static inline const engine::EnumNames eStepNames{
        {"Idle", 0}, {"ExplLine", 1}, {"ExplJump", 2}, {"None", 3}};

    static void reflect(engine::TypeBuilder<TutorialControl>& t);

    /// Shows (`val` true, freezing the game) or hides (time scale 1) the jump explanation.
    void DispExplainJump(bool val);

    // ---- scene data ----
    engine::Ref<engine::GameObject> explLine, imgArrow, explJump;

    // ---- state ----
    eStep step = eStep::Idle;
    float timer = 0;  ///< real seconds in the current step

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    void setStep(eStep next);
    void idleUpdate(float dt);
    void explLineUpdate(float dt);
    void explJumpUpdate(float dt);
    void dispExplainLine(bool val);
};

}  // namespace game
