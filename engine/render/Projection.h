#pragma once
/// The one place where the world's conventions meet the GPU's.
///
/// The world looks along +Z with +X right and +Y up (see engine/core/Math.h).
/// GL's view space looks along -Z, so the view matrix mirrors Z after undoing
/// the camera's placement. A mirror flips triangle winding: meshes are built so
/// that (b - a) x (c - a) points out of the surface, which makes their front
/// faces clockwise on screen. Everything that projects (cameras, shadow maps)
/// and everything that sets the cull state uses these functions.

#include "engine/core/Math.h"

namespace engine::projection {

/// Front faces are clockwise on screen (because of the Z mirror in `view`).
inline constexpr bool kFrontFacesClockwise = true;

/// World to GL view space for an eye at `position` with rotation `rotation` (scale ignored).
Mat4 view(Vec3 position, Quat rotation);
/// Perspective projection to GL clip space; `fovY` vertical, in degrees.
Mat4 perspective(float fovY, float aspect, float nearClip, float farClip);
/// Orthographic projection to GL clip space of a box centred on the view axis.
Mat4 orthographic(float halfWidth, float halfHeight, float nearClip, float farClip);

/// Screen pixels (origin lower left, `width` x `height`) to GL clip space, for overlays.
Mat4 screenPixels(float width, float height);

/// Clip space to screen pixels (origin lower left); z stays the NDC depth.
Vec3 clipToScreen(Vec4 clip, float width, float height);
/// Screen pixels (origin lower left) to normalised device x, y in [-1, 1].
Vec2 screenToNdc(Vec2 screen, float width, float height);

}  // namespace engine::projection
