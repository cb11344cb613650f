#pragma once
/// The stage's pause: a button on the HUD while play runs and a panel over the
/// stage while paused (resume, options, stage select).
///
/// Pausing stops game time (time scale 0, the scale before is given back on
/// resume), raises `GameManager::IsPause` (the marker takes no input) and drops
/// the touch in progress, so the tap on the button does not shoot; the music
/// pauses with it. The game
/// also pauses itself when the app loses focus (window minimised or left, a
/// phone app sent to the background). A tap anywhere on the panel but its
/// other buttons resumes, and so do the resume button and "Back" (Esc).
///
/// Leaving for the options or stage-select screen ends the stage where it
/// stands (`IsClear`, no reward, no panel) and lets game time run again (time
/// scale 1, even when a lesson had frozen it before the pause): the fade counts
/// game time, and nothing on the stage may move under it.
///
/// One per stage scene, on the pause canvas of the stage's common template.
/// A pause writes nothing: progress is saved at each change, so a window
/// closed while paused loses nothing.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class PauseControl : public engine::Component {
  public:
    static void reflect(engine::TypeBuilder<PauseControl>& t);

    /// Stops game time and opens the panel; only while play runs.
    void Pause();
    /// Closes the panel and gives game time back.
    void Resume();
    /// Leave for "Option" / the level list (the stage ends where it stands). From
    /// a runner course the options screen returns to the course and the list
    /// is the course list.
    void ToOption();
    void ToStageSelect();

    // ---- scene data ----
    engine::Ref<engine::GameObject> btnPause;  ///< the HUD button, shown while play runs
    engine::Ref<engine::GameObject> objPanel;  ///< the panel, shown while paused

    // ---- state ----
    bool isPause = false;
    /// Time scale when the pause began (the tutorial may have stopped time already).
    float timeScaleBefore = 1;

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    /// Play has begun and the stage is not over.
    static bool playing();
    /// Leaving the stage: it is over (nothing plays on under the fade) and time runs again.
    void stopPlay();
    void show();
};

}  // namespace game
