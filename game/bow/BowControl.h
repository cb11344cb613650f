#pragma once
/// The bow at the player's start point. While the aim marker is touched it
/// aims ballistically at the marker (an arrow leaving `OffsetTip` at the
/// horizontal speed `arwSpeed` lands at height 0 right below the marker),
/// draws its 20-point trajectory line (another material when the path crosses
/// a multiply gate) and draws its string; on `RequestShoot` it shoots in its
/// next frame: one arrow along `initVel` plus `LvArrowNum` - 1 extra ones on a
/// narrow cone, then cools down for `getInverval()` seconds.
///
/// The template ("Prefabs/Bow/Bow_02") must set every reference below.
/// Everything freezes once `GameManager::IsClear` is set.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"

namespace engine {
class LineRenderer;
class Transform;
}  // namespace engine

namespace game {

class MarkerControl;

class BowControl : public engine::Component {
  public:
    /// Arrow length; extra arrows aim through a point this far ahead of the tip.
    static constexpr float ArrowLen = 1.4f;
    static constexpr int PointMax = 20;
    /// Cool-down after a shot at interval level 1, seconds.
    static constexpr float CoolDownTime = 1.1f;
    /// Seconds between two trajectory points.
    static constexpr float LocusStep = 0.1f;
    /// Radius of the sphere swept along the trajectory to find gates.
    static constexpr float GateProbeRadius = 0.02f;
    /// Half-width of the extra arrows' cone at `ArrowLen` ahead of the tip.
    static constexpr float SpreadRadius = 0.08f;
    /// How fast the relaxing string's middle returns, units per second.
    static constexpr float StringBackSpeed = 20.0f;

    static void reflect(engine::TypeBuilder<BowControl>& t);

    /// Not cooling down: the marker shows itself and takes input only then.
    bool IsReady() const { return isReady; }
    /// Asks for a shot in the bow's next frame.
    void RequestShoot() { reqShoot = true; }
    /// Cool-down seconds for the saved interval level: 1.1 - 0.2 * (level - 1).
    float getInverval() const;

    /// The bow tip in the bow's local space, where every arrow leaves.
    engine::Vec3 OffsetTip{0, 0, 0.5f};
    /// The nocked arrow's tail in its model's local space (the string's middle).
    engine::Vec3 OffsetTail{0, 0, -1.4f};
    /// Horizontal launch speed, units per second.
    float arwSpeed = 20;

    // ---- template references (all required) ----
    engine::Ref<engine::Transform> trnsArrow;
    engine::Ref<engine::LineRenderer> lineLocus;
    engine::Ref<engine::LineRenderer> bowString;
    engine::Ref<engine::Transform> trnsPnt1;
    engine::Ref<engine::Transform> trnsPnt2;
    engine::MaterialRef locusMat;
    engine::MaterialRef locusMultiMat;

    // ---- state ----
    engine::Ref<engine::Transform> trnsMark;
    engine::Ref<MarkerControl> markCtrl;
    /// Launch velocity of the main arrow at the last aim.
    engine::Vec3 initVel{0};
    /// Flight time from the tip to the marker's ground point at the last aim; 0 until then.
    float time = 0;
    /// Cool-down seconds left; 0 when ready.
    float interval = 0;
    int extraArws = 0;
    bool isReady = false;
    bool reqShoot = false;

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    bool markerTouched() const;
    void coolDown(float dt);
    void turn();
    void dispLocus();
    /// Whether the segment a -> b passes a multiply gate (other gimmicks hide it).
    bool segmentCrossesGate(engine::Vec3 a, engine::Vec3 b) const;
    void bowStringDrawn();
    void bowStringBack(float dt);
    void shoot();
    void shootArrow(engine::Vec3 tip, engine::Quat rotation, engine::Vec3 vel) const;
    void setNockedArrowShown(bool on);
    void hideLocus();
    engine::Vec3 tipWorld() const;
    float gravityY() const;
};

}  // namespace game
