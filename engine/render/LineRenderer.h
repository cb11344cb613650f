#pragma once
/// A polyline drawn as a camera-facing ribbon through N points (the trajectory
/// line, the bow string). Unlit: its colour is the material colour times the
/// colour interpolated from `startColor` to `endColor` along the line.

#include <span>
#include <vector>

#include "engine/render/RenderComponent.h"

namespace engine {

class LineRenderer : public RenderComponent {
  public:
    static void reflect(TypeBuilder<LineRenderer>& t);

    std::vector<Vec3> positions;
    float startWidth = 0.1f;  ///< world units at the first point
    float endWidth = 0.1f;    ///< world units at the last point
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};
    /// Points in world space; when false, in the object's local space.
    bool useWorldSpace = true;
    /// Joins the last point back to the first.
    bool loop = false;

    int positionCount() const { return static_cast<int>(positions.size()); }
    /// Resizes the point list (new points at the origin); no allocation when shrinking
    /// or regrowing within an earlier size.
    void setPositionCount(int count);
    /// Out-of-range indices are ignored with a log line.
    void setPosition(int index, Vec3 position);
    Vec3 position(int index) const;
    void setPositions(std::span<const Vec3> points);
    void setWidth(float width) { startWidth = endWidth = width; }
    /// Point `index` in world space.
    Vec3 worldPosition(int index) const;

  protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
