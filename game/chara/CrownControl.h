#pragma once
/// The leader's crown: spins about its own up axis and floats at `Ofs` in the
/// leader's head space (following the head's position, rotation and scale);
/// hidden while there is no leader, shown again as soon as there is one.
///
/// Reads `GameManager::CharaMngr` at its first frame. The crown and the manager
/// update in no fixed order, so the crown may follow last frame's leader.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class CharaManager;

class CrownControl : public engine::Component {
  public:
    /// Spin, degrees per second.
    static constexpr float RotSpd = 120.0f;

    static void reflect(engine::TypeBuilder<CrownControl>& t);

    /// Crown position in the leader's head space.
    engine::Vec3 Ofs{0, 0.8f, 0};
    engine::Ref<CharaManager> charaMngr;

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    void setShown(bool on);
};

}  // namespace game
