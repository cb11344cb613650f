#pragma once
/// The first scene's starter: asks for 60 frames per second and switches the
/// engine's info log off when created, fits the screen resolution at its first
/// frame, and 0.1 s later (so the save data has read its file) fades straight
/// into the next level to play: `SaveManager::ClearStageId` + 1. Runs once,
/// then destroys its own object.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class BootControl : public engine::Component {
  public:
    /// Seconds to wait before leaving the first scene.
    static constexpr float WaitTime = 0.1f;
    static constexpr int TargetFrameRate = 60;

    static void reflect(engine::TypeBuilder<BootControl>& t);

    float timer = 0;  ///< scaled seconds since the first frame

  protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

  private:
    /// Chooses the level and starts the fade-out to its scene.
    void startGame();
};

}  // namespace game
