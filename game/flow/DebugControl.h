#pragma once
/// The development panel: buttons to stage select, retry, options, and a
/// screen frame overlay cycled through hidden, frame alone, frame with bands.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class DebugControl : public engine::Component {
  public:
    /// Number of frame-overlay modes: 0 hidden, 1 frame alone, 2 frame with bands.
    static constexpr int WakuModes = 3;

    static void reflect(engine::TypeBuilder<DebugControl>& t);

    /// Next frame-overlay mode.
    void Waku();
    void ToStgSel();
    /// Reloads the active scene; the level stays.
    void Retry();
    void ToOption();

    // ---- scene data ----
    engine::Ref<engine::GameObject> wakuRoot, obiU, obiD;

    // ---- state ----
    int wakuMode = 0;
};

}  // namespace game
