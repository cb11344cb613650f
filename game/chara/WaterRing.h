#pragma once
/// The ring on the water surface that marks a running character in water:
/// made from the effect template of `EffectManager::ID::WaterRing` at the
/// first entry (no ring where that effect has no template), its particles
/// replayed at each later entry and stopped on leaving, and kept under the
/// runner while it is in. The runner owns the ring (`ring`), which stays in
/// the world when it leaves the water.

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class World;
}  // namespace engine

namespace game {

class WaterRing {
  public:
    /// Height of the ring above the water surface.
    static constexpr float Lift = 0.02f;

    /// The runner at `pos` enters (`in`) or leaves the water (`wasIn`: it was
    /// in); the ring sits at world height `height`.
    static void Set(engine::World& world, engine::Ref<engine::GameObject>& ring, bool wasIn, bool in,
                    engine::Vec3 pos, float height);
    /// Moves the ring under the runner at `pos`, at world height `height`.
    static void Follow(const engine::Ref<engine::GameObject>& ring, engine::Vec3 pos, float height);
};

}  // namespace game
