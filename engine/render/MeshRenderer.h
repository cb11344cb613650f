#pragma once
/// Draws a procedural low-poly mesh at its object's transform.
///
/// Unit meshes (object scale 1), all centred on the object unless stated:
///   Box       1 x 1 x 1
///   Sphere    diameter 1
///   Cylinder  diameter 1, height 2 along Y
///   Capsule   diameter 1, height 2 along Y (hemispherical ends)
///   Cone      base diameter 1 at y = -0.5, tip at y = +0.5
///   Quad      1 x 1 in the XY plane, seen from -Z (the camera side), both sides drawn
///   Ring      flat annulus in the XZ plane seen from above, outer diameter 1, inner 0.7
///   Plane     10 x 10 in the XZ plane seen from above
/// Surfaces are flat-shaded (one normal per face). Texture coordinates run 0..1
/// over each box face, around cylinders, cones and spheres (U) and along them
/// (V), and over quads and planes (V along +Z for planes).

#include "engine/core/EnumNames.h"
#include "engine/render/RenderComponent.h"

namespace engine {

enum class MeshKind { Box, Sphere, Cylinder, Capsule, Cone, Quad, Ring, Plane };
inline const EnumNames kMeshKindNames{{"Box", 0},  {"Sphere", 1}, {"Cylinder", 2}, {"Capsule", 3},
                                      {"Cone", 4}, {"Quad", 5},   {"Ring", 6},     {"Plane", 7}};
inline constexpr int kMeshKindCount = 8;

class MeshRenderer : public RenderComponent {
  public:
    static void reflect(TypeBuilder<MeshRenderer>& t);

    MeshKind mesh = MeshKind::Box;

  protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
