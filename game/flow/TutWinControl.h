#pragma once
/// A tutorial window that freezes nothing itself but closes after 2.5 real
/// seconds, or at a tap once it has been open for 0.5 s, and then sets the
/// game speed back to normal. Nothing opens one yet.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class TutWinControl : public engine::Component {
  public:
    /// Real seconds after which the window closes by itself.
    static constexpr float OpenTime = 2.5f;
    /// Real seconds before a tap may close it.
    static constexpr float TapGuardTime = 0.5f;

    static void reflect(engine::TypeBuilder<TutWinControl>& t);

    /// Shows the window and starts its clock.
    void Activate();

    int step = 0;     ///< 0 idle, 1 open, 2 closing, 3 closed
    float timer = 0;  ///< real seconds open

  protected:
    void onUpdate() override;
};

}  // namespace game
