#pragma once
/// The flying arrow. Taken from the object pool for `GameManager::prefabArrow`,
/// placed by its requester, then `Restart`ed with a launch velocity; launched at
/// the next physics step, it flies under gravity with its nose along its path.
/// Its first solid contact in flight decides by the hit object's layer:
///   "Target"   1 damage to the TargetBase on the hit root, pierced arrow, gone
///   "Gimmick"  gone; a GmkBarrel on the hit object is lit, anything else gets
///              a pierced arrow
///   "Obstacle" pierced arrow, gone
///   "Item"     a CoinControl is taken (gone) or, already taken, flown through
///   otherwise  stops dead in place (Vanish) and goes after 5 s
/// It also goes back when it falls below Y -20. "Gone" is back to the pool.
///
/// The template must carry `rb` (gravity, no drag, continuous), a solid `col`
/// and a `trail`, on an object in the layer "Arrow".

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsListener.h"

namespace engine {
class Collider;
class Rigidbody;
class TrailRenderer;
class Transform;
}  // namespace engine

namespace game {

class ArrowControl : public engine::Component, public engine::PhysicsListener {
  public:
    enum class eStatus { None = 0, Init = 1, Fly = 2, Vanish = 3 };
    static inline const engine::EnumNames eStatusNames{{"None", 0}, {"Init", 1}, {"Fly", 2}, {"Vanish", 3}};

    /// Y below which a flying arrow is returned to the pool.
    static constexpr float FallLimitY = -20.0f;
    /// Seconds a stopped arrow stays visible.
    static constexpr float VanishTime = 5.0f;
    /// Fastest nose turn, degrees per second.
    static constexpr float TurnRate = 360.0f;

    static void reflect(engine::TypeBuilder<ArrowControl>& t);

    /// (Re)starts the arrow at its current placement with launch velocity `vel`
    /// (world units per second); `genId` is the instance id of the gate that
    /// made it, 0 for the bow. Launches at the next physics step.
    void Restart(engine::Vec3 vel, int genId);
    /// The rigid body's current velocity.
    engine::Vec3 GetVel() const;
    int GeneratedId() const { return generatedId; }

    // ---- template references ----
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::Collider> col;
    engine::Ref<engine::TrailRenderer> trail;

    // ---- state ----
    eStatus status = eStatus::None;
    engine::Vec3 initVel{0};
    /// The body's position at the previous physics step (nose direction).
    engine::Vec3 prePos{0};
    int generatedId = 0;
    /// Seconds spent in Vanish.
    float timer = 0;

  protected:
    void onStart() override;
    void onPhysicsStep() override;
    void onUpdate() override;
    void onCollisionEnter(const engine::Collision& collision) override;

  private:
    void launch();
    void turnNose();
    void releaseSelf();
    void vanishArrow();
    void pierceArrow(engine::Transform& tarTrns);
    void hitTarget(const engine::Collision& collision);
    void hitGimmick(engine::GameObject& hit);
    void hitItem(engine::GameObject& hit);
};

}  // namespace game
