#pragma once
/// Eases a panel in when it opens instead of letting it pop up: the listed
/// parts (`trnsPop`, a card or each element of a bare panel) grow from
/// `StartScale` to their own scale with a slight overshoot while a canvas group
/// on the same object fades the whole panel from transparent to opaque, all
/// over `Duration` seconds after `delay`.
///
/// The panel's buttons take no press until `pressDelay` seconds after it
/// begins to show (`delay` plus `pressDelay`): a player still tapping at the
/// game when the panel appears must not press "Next" unseen. A press that began
/// earlier is no press of the panel at all (the UI gives a release only to the
/// control the press began on). The canvas group on the panel's object holds
/// the presses back; a press on the panel meanwhile is swallowed, not passed
/// to what lies under it.
///
/// Runs on real time: a panel opened while the game is paused still plays. The
/// start pose is set as the panel is created, so it never shows at full size
/// for a frame first.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

class PanelIntro : public engine::Component {
  public:
    /// Seconds from the first growth to full size and opacity.
    static constexpr float Duration = 0.3f;
    /// Seconds the buttons hold presses back by default.
    static constexpr float PressDelay = 0.3f;
    /// Fraction of their size the parts grow from.
    static constexpr float StartScale = 0.9f;

    static void reflect(engine::TypeBuilder<PanelIntro>& t);

    /// 0 until the intro begins, 1 once it is over.
    float Progress() const;
    /// The ease-in is over and the buttons take presses.
    bool IsDone() const { return Progress() >= 1 && TakesPresses(); }
    bool TakesPresses() const { return timer >= delay + pressDelay; }

    // ---- scene data ----
    /// The parts that grow, each about its own pivot.
    std::vector<engine::Ref<engine::Transform>> trnsPop;
    /// Real seconds the panel waits, transparent, before easing in (e.g. for the
    /// scene's fade-in to uncover the screen first).
    float delay = 0;
    /// Real seconds, from the end of `delay`, before the buttons take presses.
    float pressDelay = PressDelay;

    // ---- state ----
    /// Real seconds since the panel was created.
    float timer = 0;

  protected:
    void onCreate() override;
    void onUpdate() override;

  private:
    void apply();

    engine::Ref<engine::CanvasGroup> cvsGroup;
    /// The parts' own scales, in the order of `trnsPop`.
    std::vector<engine::Vec3> fullScales;
};

}  // namespace game
