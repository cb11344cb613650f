#pragma once
/// The game-over panel, created by the stage controller when a stage is lost:
/// its one button retries the level.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class GameOverControl : public engine::Component {
  public:
    static void reflect(engine::TypeBuilder<GameOverControl>& t);

    /// Fades out, reloads the active scene and plays the click; the level stays.
    void Retry();
};

}  // namespace game
