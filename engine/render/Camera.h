#pragma once
/// A perspective camera on an object: it looks along its transform's forward
/// (+Z) with its up, into the screen at the rendering resolution (Screen).
///
/// The main camera is the first active, enabled camera with `isMain` set or on
/// an object tagged "MainCamera"; the renderer draws the scene through it.
/// Screen positions are game pixels with the origin at the lower left.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Ray.h"

namespace engine {

class Camera : public Component {
  public:
    static void reflect(TypeBuilder<Camera>& t);

    float fieldOfView = 60;  ///< vertical, degrees
    float nearClip = 0.3f;   ///< world units
    float farClip = 1000;    ///< world units
    bool isMain = false;     ///< main camera even without the "MainCamera" tag

    /// The main camera of the current engine's world, or nullptr.
    static Camera* main();

    /// World point to screen: x, y in pixels (origin lower left), z the distance
    /// in world units in front of the camera along its forward (negative behind).
    Vec3 worldToScreenPoint(Vec3 world) const;
    /// The ray from the near plane through a screen pixel position.
    Ray screenPointToRay(Vec2 screen) const;
    /// Screen x, y in pixels and z distance in front of the camera to a world point.
    Vec3 screenToWorldPoint(Vec3 screen) const;

    /// Rendering resolution this camera projects into, in pixels.
    float pixelWidth() const;
    float pixelHeight() const;
    float aspect() const { return pixelWidth() / pixelHeight(); }
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;

  protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
