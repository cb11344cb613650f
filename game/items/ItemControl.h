#pragma once
/// A pick-up of the runner course: a blue gem or a coin. A resting item is
/// kinematic, in the layer "Item", and spins about its own vertical axis; a
/// thrown item (`Fly`) is a free body in the layer "FlyingItem" that falls
/// under gravity until it touches the layer "Ground", then rests again at
/// height 0.5, or is lost once below `GameManager::SeaHeight`.
///
/// Taking, by the layer of what enters the item's trigger: "Player" takes it
/// away; "Npc" takes it (`itemGetNpc`); "CharaNoHit" takes it as a runner
/// unless that character `IsPlayer`, in which case it simply goes. A blue gem
/// taken as a runner speeds that runner's `RivalControl` up (`PickGem`) and
/// shows the speed-up label; a runner without `RivalControl` (an NPC runner)
/// takes the gem without a speed-up. Nothing counts coins here.
///
/// Pooled: the spawner calls `Restart` and a drop calls `Fly` right after taking
/// the object; taking the item gives it back (deactivates it). The template
/// carries a kinematic rigid body, a trigger collider on the item's own object,
/// and a solid collider on a child in the layer "GrndOnly", which meets only the
/// floor: it lets a thrown item land and never shoves a runner.

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsListener.h"
#include "engine/physics/Rigidbody.h"

namespace game {

class ItemControl : public engine::Component, public engine::PhysicsListener {
  public:
    enum class eType { BlueGem = 0, Coin = 1 };
    static inline const engine::EnumNames eTypeNames{{"BlueGem", 0}, {"Coin", 1}};

    /// Height at which a landed item rests.
    static constexpr float RestHeight = 0.5f;

    static void reflect(engine::TypeBuilder<ItemControl>& t);

    /// A resting item: not flying, in the layer "Item", a new spin speed in
    /// [150, 210] degrees per second, the body kinematic and still.
    void Restart();
    /// Throws the item with velocity `vel` (applied once in the next physics
    /// step, mass ignored): a free body in the layer "FlyingItem". The spin
    /// speed stays as it was.
    void Fly(engine::Vec3 vel);
    /// Gives the item back to the pool.
    void itemGetPlayer();
    /// `runner` takes the item: a blue gem speeds up its `RivalControl` (if it
    /// has one) and shows the speed-up label 2 above it; the item goes back to the pool.
    void itemGetNpc(engine::GameObject& runner);

    // Template value ("itemType" in data, where "type" names the component).
    eType type = eType::BlueGem;

    // State.
    float rotSpeed = 0;  ///< degrees per second
    engine::Vec3 flyVel{0};
    engine::Ref<engine::Rigidbody> rb;
    bool isFlying = false;
    bool reqFly = false;
    bool isLanding = false;

  protected:
    void onUpdate() override;
    void onPhysicsStep() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void onTriggerEnter(engine::Collider& other) override;

  private:
    engine::Rigidbody* body();
    void flightUpdate();
    void land();
    void release();
};

}  // namespace game
