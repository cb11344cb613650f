#pragma once
/// An explosive barrel. An arrow's hit lights it; at its next per-frame update
/// it explodes: the explosion effect 0.5 units straight above it, a pooled blast
/// (`GmkExplosion`) at its local point (0, 0.5, 0), and the barrel's object is
/// destroyed. The barrel's collider is on the same object, in the layer "Gimmick".

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class GmkBarrel : public engine::Component {
  public:
    enum class eStatus { Idle = 0, Hit = 1, End = 2 };
    static inline const engine::EnumNames eStatusNames{{"Idle", 0}, {"Hit", 1}, {"End", 2}};

    static void reflect(engine::TypeBuilder<GmkBarrel>& t);

    /// The arrow's hit: lights the barrel with no fuse delay, unless the stage is over.
    void Damage();
    /// Lights the barrel with no fuse delay, whatever the stage state.
    void ExplDamage();
    /// Lights the barrel: at once (`is_immediate`) or after a 0.5 s fuse.
    /// Lighting a lit barrel restarts its fuse.
    void setHit(bool is_immediate);

    eStatus GetStatus() const { return status; }

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    void explode();

    eStatus status = eStatus::Idle;
    float timer = 0;  ///< seconds of fuse left while `Hit`
};

}  // namespace game
