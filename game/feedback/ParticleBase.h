#pragma once
/// The component on every effect template: starts all particle systems of its
/// object and descendants, and gives the object back to the pool (deactivates
/// it) in the first frame after `Play` in which none of them is playing. Before
/// its first `Play` it never gives the object back. A looping system never
/// stops, so its object is never given back.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"

namespace game {

class ParticleBase : public engine::Component {
  public:
    static void reflect(engine::TypeBuilder<ParticleBase>& t);

    /// (Re)starts every particle system of the object and its descendants.
    void Play();
    /// Gives the object back to the pool (deactivates it).
    void DeleteSelf();

    engine::Ref<engine::ParticleSystem> parSys;  ///< the system on the object itself, or empty
    std::vector<engine::Ref<engine::ParticleSystem>> parSysChild;  ///< every system, own included
    int childNum = 0;  ///< length of `parSysChild`; 0 until the first `Play`

  protected:
    void onLateUpdate() override;

  private:
    bool anyChildPlaying() const;
    std::vector<engine::ParticleSystem*> scratch_;  // reused by Play, no allocation once grown
};

}  // namespace game
