#pragma once
/// The flying HUD coin: an icon on the HUD's screen canvas (units are screen
/// pixels, origin lower left) that flies in a straight line at `Speed` from
/// where a coin was taken to the coin counter in the top-left corner, then
/// gives itself back to the pool (deactivates itself). Pooled: the stage
/// controller takes one, parents it under the HUD canvas and calls `Restart`.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class CoinEffControl : public engine::Component {
  public:
    static constexpr float Speed = 2000.0f;  ///< pixels per second
    static constexpr float Xofs = 70.0f;     ///< target X, pixels from the left edge
    static constexpr float Yofs = -90.0f;    ///< target Y offset from the top edge

    static void reflect(engine::TypeBuilder<CoinEffControl>& t);

    /// Starts a flight from screen position `pos2d` (pixels; z is normally 0)
    /// to (70, GameParameter::CurScreenH - 90, 0).
    void Restart(engine::Vec3 pos2d);

    engine::Vec3 velocity{0};  ///< pixels per second
    float timer = 0;           ///< scaled seconds since `Restart`
    float lifeTime = 0;        ///< flight duration in seconds

  protected:
    void onUpdate() override;
};

}  // namespace game
