#pragma once
/// The title screen: its start button fades out to the scene "Stage". Nothing
/// in the running flow leads here; the first scene goes straight to a level.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class TitleControl : public engine::Component {
  public:
    static inline const std::string StageScene = "Stage";

    static void reflect(engine::TypeBuilder<TitleControl>& t);

    /// Start button: fade out to "Stage".
    void StartGame();
    /// Ranking button: there is no ranking; does nothing.
    void ViewRanking() {}

  protected:
    void onStart() override;
};

}  // namespace game
