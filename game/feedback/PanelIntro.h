#pragma once
/// Eases a panel in when it opens instead of letting it pop up: the listed
/// parts (`trnsPop`, a card or each element of a bare panel) grow from
/// `StartScale` to their own scale with a slight overshoot while a canvas group
/// on the same object fades the whole panel from transparent to opaque, all
/// over `Duration` seconds after `delay`.
///
/// The panel takes presses from its creation on: neither the fade nor the
/// growth switch input off, and a part never shrinks below `StartScale` about
/// its own pivot, so a press at a button's full-size centre lands on it
/// throughout, provided the button's centre lies within `StartScale` /
/// (1 - `StartScale`) = 9 of its own half-sizes of the part's pivot (the
/// result card's lowest buttons, the furthest out, lie within 6.1).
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
    /// Fraction of their size the parts grow from.
    static constexpr float StartScale = 0.9f;

    static void reflect(engine::TypeBuilder<PanelIntro>& t);

    /// 0 until the intro begins, 1 once it is over.
    float Progress() const;
    bool IsDone() const { return Progress() >= 1; }

    // ---- scene data ----
    /// The parts that grow, each about its own pivot.
    std::vector<engine::Ref<engine::Transform>> trnsPop;
    /// Real seconds the panel waits, transparent, before easing in (e.g. for the
    /// scene's fade-in to uncover the screen first).
    float delay = 0;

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
