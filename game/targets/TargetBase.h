#pragma once
/// Base of everything an arrow can shoot down: holds the life, takes hits with a
/// smoke puff at the hit point, and calls the overridable `Death` when the life
/// runs out.
///
/// The component must sit on the root object of the target's hierarchy, and the
/// target's colliders in the layer "Target": the arrow, the end line and the
/// blast look the component up on the root of whatever collider they touched.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class TargetBase : public engine::Component {
  public:
    static void reflect(engine::TypeBuilder<TargetBase>& t);

    /// An arrow's hit at world point `hitPos` with surface normal `hitNorm`.
    /// Refused (false, no smoke, no change) once the stage is over or the life is
    /// already 0 or below; otherwise shows the smoke, takes `dmgVal` lives and
    /// calls `Death(hitPos)` when that leaves 0 or less. True when the hit counted.
    [[nodiscard]] bool Damage(engine::Vec3 hitPos, engine::Vec3 hitNorm, int dmgVal);

    /// Called once by `Damage` when the life runs out. The base clears the stage
    /// at once (a plain target placed in a stage); derived targets replace it.
    virtual void Death(engine::Vec3 hitPos);

    /// Current life (set from `lifeMax` at the first frame, or by a spawner).
    int Life() const { return life; }

    /// Starting life; a designer value.
    int lifeMax = 10;

  protected:
    /// First-frame set-up: `life` = `lifeMax`. Derived targets replace it.
    void onStart() override;

    int life = 0;
};

}  // namespace game
