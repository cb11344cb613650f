#pragma once
/// Checks, before the first scene loads, the shared data that the game would
/// otherwise read only when it first needs it: the layer table, the physics
/// layer matrix (`physics.json`) and every animation controller in
/// `assets/anim`. A fault found later would leave a run going with every layer
/// colliding or a stage that cannot be won; found here it ends the run at once.

#include <string>

namespace engine {
class Engine;
}

namespace app {

class DataCheck {
  public:
    /// "" when all of it loads, or the first fault as "FILE: PATH: message".
    [[nodiscard]] static std::string run(engine::Engine& engine);
};

}  // namespace app
