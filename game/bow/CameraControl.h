#pragma once
/// The stage camera. At its first frame it takes a fixed pose behind and beside
/// the bow and widens its field of view on screens taller than 16:9, so every
/// phone sees at least the course width of a 16:9 one. During play it only
/// turns slowly about the world vertical, while the aim marker is within 10
/// pixels of the left or right screen edge, and only inside the yaw band
/// (-20, -10) degrees. Turning runs after every component's per-frame work.
///
/// Must start after the stage controller's set-up (it reads `MarkerObj`).

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace game {

class CameraControl : public engine::Component {
  public:
    /// Degrees per second of turn while the marker is at an edge.
    static constexpr float TurnRate = 10.0f;
    /// Pixels from a screen edge at which the marker turns the camera.
    static constexpr float EdgeMargin = 10.0f;
    /// The band of world yaw the turn stays inside (exclusive), degrees.
    static constexpr float YawMin = -20.0f;
    static constexpr float YawMax = -10.0f;

    static void reflect(engine::TypeBuilder<CameraControl>& t);

    /// Vertical field of view, degrees, for `GameParameter::AspRatio`: `BaseFov`
    /// up to 16:9, wider on taller screens so the horizontal coverage stays
    /// (`CameraFit::WidenedFov`).
    float calcFov() const;

    /// Vertical field of view in degrees on a 16:9 portrait screen.
    float BaseFov = 68;
    /// World position, set once.
    engine::Vec3 basePos{2, 4.5f, -2};
    /// World rotation as Euler degrees (pitch 20 down, yaw -19.5), set once.
    engine::Vec3 baseRot{20, -19.5f, 0};

    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::Transform> trnsMark;

  protected:
    void onStart() override;
    void onLateUpdate() override;

  private:
    /// The current rotation turned by `degrees` about world Y, if its heading
    /// stays on the inner side of the limit at `limitYaw`.
    void turnWithin(float degrees, float limitYaw);
};

}  // namespace game
