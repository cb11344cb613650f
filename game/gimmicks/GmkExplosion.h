#pragma once
/// The blast of a barrel: a pooled object with a sphere collider whose radius
/// grows from 0.1 by `Speed` units per second. Every frame of its life it hands
/// blast damage (`TarEnemy::ExplDamage`) to the enemies whose colliders overlap
/// it; nothing shields an enemy and other barrels are left alone. One blast
/// damages each enemy once: an enemy it stunned is spared when it walks on while
/// the sphere still grows. When the radius reaches the size asked for, it goes
/// back to the pool (deactivated).

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class Collider;
class GameObject;
class SphereCollider;
}  // namespace engine

namespace game {

class TarEnemy;

class GmkExplosion : public engine::Component {
  public:
    /// Radius growth, units per second.
    static constexpr float Speed = 3.0f;
    /// The blast radius a barrel asks for.
    static constexpr float MaxRadius = 3.0f;
    /// Radius a fresh blast starts from.
    static constexpr float StartRadius = 0.1f;

    static void reflect(engine::TypeBuilder<GmkExplosion>& t);

    /// Starts a fresh blast at the object's current place (the pool has placed
    /// and activated it), ending at radius `rad`; plays the explosion sound.
    void Restart(float rad);
    /// Line of sight: true when scenery (layer "Default", triggers ignored) lies
    /// between the blast (raised 0.4 units) and `obj`. Not used by the damage.
    bool IsHitHurdle(const engine::GameObject& obj) const;

    /// The current blast radius (the sphere collider's), 0 before the first `Restart`.
    float Radius() const;

  protected:
    void onUpdate() override;

  private:
    void damagePass(engine::Collider& collider);
    bool alreadyBlasted(const TarEnemy& enemy) const;

    engine::Ref<engine::SphereCollider> sphereC;
    float maxRad = 3.5f;
    int CheckMask = 0;
    std::vector<engine::Collider*> hits;         ///< overlap answers, storage reused every frame
    std::vector<engine::Ref<TarEnemy>> blasted;  ///< enemies this blast has damaged; storage reused
};

}  // namespace game
