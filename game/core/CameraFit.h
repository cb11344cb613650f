#pragma once
/// Keeps a camera's sideways view on screens taller than 16:9. A scene's
/// cameras are framed on a 16:9 portrait screen; with the vertical field of
/// view fixed, a taller phone would see a narrower strip of the world and lose
/// what stands at the sides. `WidenedFov` is the one rule for every camera that
/// must keep its width: the vertical field grows so the horizontal one stays
/// (screens up to 16:9 keep the designed field).
///
/// As a component on a camera object: at its first frame it widens that
/// camera's `fieldOfView` (taken as the 16:9 design) for the camera's own
/// picture, so it holds for a course started directly as well as one reached
/// through the menus. Nothing else may set that camera's field of view.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class CameraFit : public engine::Component {
  public:
    /// Height / width of a 16:9 portrait screen.
    static constexpr float BaseAspect = 1.7777778f;

    static void reflect(engine::TypeBuilder<CameraFit>& t);

    /// Vertical field of view, degrees, on a screen of height / width
    /// `aspRatio` for a camera framed with `baseFov` (degrees) at 16:9: wider on
    /// taller screens so the horizontal coverage stays, `baseFov` otherwise.
    static float WidenedFov(float baseFov, float aspRatio);

    // State.
    float baseFov = 0;  ///< the camera's designed vertical field of view, degrees, read at the first frame

  protected:
    void onStart() override;
};

}  // namespace game
