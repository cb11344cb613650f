#pragma once
/// The aim marker: a flat ring on the ground that the player slides by swiping
/// anywhere on the screen. While the touch is held it moves in the swipe's
/// direction, turned to the camera's heading, 3 x (pixels moved this frame) x
/// 1/60 units per frame, never closer than the bow's Z + 2; lifting the finger asks
/// the bow to shoot. Hidden, and deaf to input, while the bow cools down.
///
/// The step counts one nominal 60 fps frame whatever the real frame time, so
/// the same finger motion lands the marker at the same place at any frame rate
/// (scaling by the real frame time threw it twice as far at 30 fps). With game
/// time stopped the marker does not move; while the player has play paused
/// (`GameManager::IsPause`) it takes no input at all.
///
/// Created by GameManager at set-up, only on a stage whose pointer aims the bow
/// (`GameManager::AimsBow`; a runner course has none); starts in the frame
/// after it, so `GameManager::BowObj` is filled in. Freezes once the stage has
/// ended.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class MeshRenderer;
class Transform;
}  // namespace engine

namespace game {

class BowControl;

class MarkerControl : public engine::Component {
  public:
    /// Smallest distance in Z in front of the bow.
    static constexpr float MinAhead = 2.0f;
    /// Units per second per unit of `spdRatio`.
    static constexpr float MoveSpeed = 6.0f;
    /// Swipe speed factor per pixel moved in a frame.
    static constexpr float PixelRatio = 0.5f;
    /// Seconds of the frame one swipe step counts: one frame at 60 fps.
    static constexpr float SwipeFrameTime = 1.0f / 60;
    /// Movements of at most this many pixels in a frame are ignored.
    static constexpr float DeadZone = 1.0f;

    static void reflect(engine::TypeBuilder<MarkerControl>& t);

    /// A touch is being held: the bow aims and shows its trajectory.
    bool IsTouched() const { return isTouched; }
    /// Ends the touch in progress without a shot (the pause took it over).
    void CancelTouch();

    engine::Ref<engine::Transform> trnsBow;
    engine::Ref<BowControl> bowCtrl;
    engine::Ref<engine::Transform> trnsCamera;
    /// Smallest world Z the marker may take.
    float zmin = 0;
    /// Pointer position (pixels) at the previous frame of the touch.
    engine::Vec3 preMousePos{0};
    /// Unit direction of the last swipe movement, in screen axes.
    engine::Vec3 inputDir{0};
    /// Swipe speed factor of this frame; 0 when the finger did not move.
    float spdRatio = 0;
    engine::Ref<engine::MeshRenderer> render;
    bool isTouched = false;

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    void inputSwipe();
    void slide();
    void setShown(bool on);
};

}  // namespace game
