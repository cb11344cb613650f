#pragma once
/// A post that rises out of the ground and sinks back again and again, pausing
/// `waitTime` at the top (world Y 0) and at the bottom (`BottomY`); the post
/// is built for a course at world height 0. Its collider blocks only while the
/// post is out: it is switched off when a sinking ends and on when a rising
/// begins. The very first rise starts without that switch, so until the first
/// sinking ends the collider is as the template gives it.
///
/// Idle until the stage is ready and the pile is `active`; then it first
/// counts `sleepTime` down. The post (`trnsPile`, with its collider) is moved
/// by setting its position.

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/gimmicks/GmkActivator.h"

namespace game {

class GmkPile : public GmkActivator {
  public:
    enum class eStatus { Wait = 0, Up = 1, Down = 2 };
    static inline const engine::EnumNames eStatusNames{{"Wait", 0}, {"Up", 1}, {"Down", 2}};

    /// World Y of the post when sunk.
    static constexpr float BottomY = -1.48f;

    static void reflect(engine::TypeBuilder<GmkPile>& t);

    void Activate() override { active = true; }
    /// Ends the current phase: a sinking that ends switches the collider off, a
    /// rising that begins switches it on; resets `timer`, remembers the phase.
    void setStatus(eStatus next);

    // ---- scene data ----
    bool active = true;
    float sleepTime = 0;   ///< seconds
    bool isUp = false;     ///< starts up (sinks first) instead of down
    float moveSpd = 1.5f;  ///< units per second
    float waitTime = 1;    ///< pause at the top and at the bottom, seconds
    engine::Ref<engine::Transform> trnsPile;

    // ---- state ----
    eStatus status = eStatus::Wait;
    eStatus preStatus = eStatus::Wait;  ///< the motion before the current pause
    engine::Ref<engine::Collider> colli;
    float timer = 0;

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    void moveUpdate(engine::Transform& post, float dy);
};

}  // namespace game
