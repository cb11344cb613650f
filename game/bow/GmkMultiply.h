#pragma once
/// A multiply gate: a square frame with a label "x2", "x3"... Every arrow that
/// enters its trigger leaves with `multiFactor` - 1 new arrow objects fanned
/// out around it at its speed, each diverging by atan(0.15 / 1.4) (about 6.1
/// degrees), starting straight up in the arrow's own axes and turning to its
/// right. New arrows carry the gate's instance id and are not multiplied by it
/// again; other gates multiply them (an x2 then an x3 gate gives 6).
///
/// Template: the trigger collider covering the square -1..1 in local X and Y
/// (the object's scale stretches it), in the layer "Gimmick" so the bow's
/// trajectory test finds it; the label `trnsText` (a TextMesh) and the four
/// bars, each bar's mesh under its transform at unit thickness scale. The
/// first-frame set-up writes the label and keeps bars and label at constant
/// world size whatever the gate's scale. Multiplies from its first frame on,
/// also before play and after the stage has ended.

#include "engine/core/Ref.h"
#include "engine/physics/PhysicsListener.h"
#include "game/bow/GmkMoveBase.h"

namespace engine {
class Transform;
}  // namespace engine

namespace game {

class GmkMultiply : public GmkMoveBase, public engine::PhysicsListener {
  public:
    /// Distance of a new arrow's start from the entering arrow's axis.
    static constexpr float InnerRadius = 0.05f;
    /// Distance from the axis of the point each new arrow aims through, `ArrowLen` ahead.
    static constexpr float OuterRadius = 0.2f;
    /// World gap between the square's edge and a bar's centre line.
    static constexpr float BarOffset = 0.05f;
    /// How far the upper and lower bars reach past the square on each side, world units.
    static constexpr float BarOverhang = 0.1f;

    static void reflect(engine::TypeBuilder<GmkMultiply>& t);

    /// Arrow objects leaving per arrow entering; 1 or less passes arrows through.
    int multiFactor = 2;
    engine::Ref<engine::Transform> trnsText;
    engine::Ref<engine::Transform> trnsFrameL;
    engine::Ref<engine::Transform> trnsFrameR;
    engine::Ref<engine::Transform> trnsFrameU;
    engine::Ref<engine::Transform> trnsFrameD;

  protected:
    void onStart() override;
    void onTriggerEnter(engine::Collider& other) override;

  private:
    void setUpLabel();
    void setUpBars();
};

}  // namespace game
