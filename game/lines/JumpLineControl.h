#pragma once
/// The stage's jump line (`GameManager.JumpLine`): with a `moveWidth` it
/// slides back and forth along the course (world Z) at `moveSpeed`, bouncing
/// exactly at its start Z +/- `moveWidth`; it starts towards +Z for a positive
/// speed. Moves only while `GameManager.IsReady`. The stage controller hides
/// it when the first runner reaches the goal (`DisableJumpLine`).

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class JumpLineControl : public engine::Component {
  public:
    static void reflect(engine::TypeBuilder<JumpLineControl>& t);

    // ---- scene-editor values ----
    float moveWidth = 0;  ///< half the travel along Z, units; 0 stands still
    float moveSpeed = 0;  ///< units per second along Z

    // ---- runtime state ----
    float speed = 0;  ///< current signed speed along Z
    float maxZ = 0;
    float minZ = 0;
    bool isMove = false;

  protected:
    void onStart() override;
    void onUpdate() override;
};

}  // namespace game
